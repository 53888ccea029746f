// The small text rules behind every item: type, icon, label, path tests, file address
// conversion, storage membership, managed items and storage keys. Pure functions only.
//
// `platform` is what the host interface reports ('windows' or 'linux'). On Windows only drive
// and UNC paths are local; on Linux a POSIX absolute path is local too.

import { belowRoot, pathPieces } from './paths.js';

const text = (value) => (value == null ? '' : String(value));

const DRIVE_PATH = /^[A-Za-z]:[\\/]/;

/** The drive-letter half of the local path test, on the text as given (not trimmed). */
export function startsWithDrivePath(value) {
  return DRIVE_PATH.test(text(value));
}

export function isWebAddress(value) {
  return /^https?:\/\//i.test(text(value).trim());
}

export function isShortcutFile(value) {
  const lower = text(value).trim().toLowerCase();
  return lower.endsWith('.url') || lower.endsWith('.website') || lower.endsWith('.webloc');
}

export function isLocalPath(value, platform = 'windows') {
  const trimmed = text(value).trim();
  if (trimmed === '') return false;
  if (DRIVE_PATH.test(trimmed) || trimmed.startsWith('\\\\')) return true;
  return platform === 'linux' && trimmed.startsWith('/');
}

const endsWithAny = (lower, endings) => endings.some((ending) => lower.endsWith(ending));
const APP_ENDINGS = ['.exe', '.lnk', '.bat', '.cmd'];

/** The item type of a target: "url", "shell", "settings", "app", "folder" or "file". */
export function classify(target) {
  const raw = text(target);
  const lower = raw.toLowerCase();
  if (lower.startsWith('http://') || lower.startsWith('https://') || isShortcutFile(raw)) return 'url';
  if (lower.startsWith('shell:')) return 'shell';
  if (lower.startsWith('ms-settings:')) return 'settings';
  if (endsWithAny(lower, APP_ENDINGS)) return 'app';
  if (!lower.includes('.') || lower.endsWith('\\') || lower.endsWith('/')) return 'folder';
  return 'file';
}

export function iconFor(type, target) {
  const raw = text(target);
  const lower = raw.toLowerCase();
  if (type === 'url' || isWebAddress(raw) || isShortcutFile(raw)) return '\u{1F310}';
  if (type === 'shell') {
    if (lower.includes('recycle')) return '\u267B\uFE0F';
    if (lower.includes('mycomputer')) return '\u{1F4BB}';
    if (lower.includes('downloads')) return '\u2B07\uFE0F';
    if (lower.includes('desktop')) return '\u{1F5A5}\uFE0F';
    return '\u2699\uFE0F';
  }
  if (type === 'settings') return '\u2699\uFE0F';
  if (type === 'app') return '\u{1F680}';
  if (type === 'folder') return '\u{1F4C1}';
  if (lower.endsWith('.pdf')) return '\u{1F4D5}';
  if (endsWithAny(lower, ['.png', '.jpg', '.jpeg', '.webp', '.gif'])) return '\u{1F5BC}\uFE0F';
  if (endsWithAny(lower, ['.zip', '.rar', '.7z'])) return '\u{1F5DC}\uFE0F';
  if (endsWithAny(lower, APP_ENDINGS)) return '\u{1F680}';
  return '\u{1F4C4}';
}

/** The label a new item gets when the user types none. */
export function labelFromTarget(target, platform = 'windows') {
  const raw = text(target);
  if (raw === '') return 'New Item';
  if (raw.startsWith('http')) {
    try {
      const host = new URL(raw).hostname;
      return host.startsWith('www.') ? host.slice(4) : host;
    } catch {
      return raw;
    }
  }
  const pieces = pathPieces(raw, platform);
  const last = pieces[pieces.length - 1];
  return last === '' ? raw : last;
}

/**
 * Decodes percent escapes as UTF-8. Escapes that do not form valid UTF-8 stay as they were, so
 * a file name that really holds "%" or a sloppy address still names the file it came from.
 */
export function decodePercentLeniently(value) {
  try {
    return decodeURIComponent(value);
  } catch {
    return value.replace(/(?:%[0-9A-Fa-f]{2})+/g, decodeEscapeRun);
  }
}

function decodeEscapeRun(run) {
  const escapes = run.match(/%[0-9A-Fa-f]{2}/g);
  let out = '';
  let at = 0;
  while (at < escapes.length) {
    let decoded = null;
    let used = 0;
    for (let length = Math.min(4, escapes.length - at); length >= 1 && decoded === null; length -= 1) {
      try {
        decoded = decodeURIComponent(escapes.slice(at, at + length).join(''));
        used = length;
      } catch {
        decoded = null;
      }
    }
    if (decoded === null) {
      out += escapes[at];
      at += 1;
    } else {
      out += decoded;
      at += used;
    }
  }
  return out;
}

/** Turns a dropped text into a path when it is a "file:///" address; other texts come back trimmed. */
export function fileAddressToPath(value, platform = 'windows') {
  if (value == null || value === '') return '';
  const trimmed = text(value).trim();
  if (!trimmed.startsWith('file:///')) return trimmed;
  let path = decodePercentLeniently(trimmed.slice('file:///'.length));
  if (/^[A-Za-z]:\//.test(path)) return path.replace(/\//g, '\\');
  if (platform === 'linux' && !DRIVE_PATH.test(path)) path = `/${path}`;
  return path;
}

/**
 * The form in which storage paths are compared: trimmed, lower case, no final separators; on
 * Windows every "/" reads as "\" (on Linux a "\" is part of a name).
 */
export function normaliseForStorage(value, platform = 'windows') {
  const trimmed = text(value).trim();
  if (platform === 'linux') return trimmed.replace(/\/+$/, '').toLowerCase();
  return trimmed.replace(/\//g, '\\').replace(/\\+$/, '').toLowerCase();
}

/** True when the path is the storage root itself or lies below it. */
export function isInStorage(path, root, platform = 'windows') {
  const normalise = (value) => normaliseForStorage(value, platform);
  const normalRoot = normalise(root);
  if (normalRoot === '') return false;
  return normalise(path) === normalRoot || belowRoot(path, root, platform, normalise) !== null;
}

/** True for the items that follow the storage root when it changes. */
export function isManaged(item, root, platform = 'windows') {
  if (!item) return false;
  if (item.type === 'shell' || item.type === 'settings') return false;
  if (!isLocalPath(item.target, platform)) return false;
  return item.stored === true || isInStorage(item.target, root, platform);
}

/** The key under which storage sync compares an item's target or a scanned path. */
export function storageKey(textOrItem) {
  const value = textOrItem !== null && typeof textOrItem === 'object' ? textOrItem.target : textOrItem;
  return text(value).trim().toLowerCase();
}

/**
 * Whether the system may have an icon for the item's target: files, folders and programs.
 * Links, mail, shell locations and settings pages keep their emoji.
 */
export function wantsSystemIcon(item) {
  const target = item?.target == null ? '' : String(item.target).trim();
  if (target === '' || isWebAddress(target) || /^mailto:/i.test(target)) return false;
  return item.type === 'file' || item.type === 'folder' || item.type === 'app';
}
