// Path arithmetic on the document's path texts, by the separators of the platform the dock runs
// on: Windows takes "\" and "/", Linux only "/" ("\" is an ordinary character of a Linux name).
// Pure.

const text = (value) => (value == null ? '' : String(value));

export const separatorsOf = (platform) => (platform === 'linux' ? ['/'] : ['\\', '/']);

const lastSeparator = (value, platform) => Math.max(...separatorsOf(platform).map((sep) => value.lastIndexOf(sep)));

/** The folder that holds a path; '' when there is none. A root keeps its separator ("C:\", "/"). */
export function parentFolder(path, platform = 'windows') {
  const value = text(path);
  const cut = lastSeparator(value, platform);
  if (cut < 0) return '';
  if (cut === 0 || (platform !== 'linux' && cut === 2 && value[1] === ':')) return value.slice(0, cut + 1);
  return value.slice(0, cut);
}

/** The last component of a path. */
export function baseName(path, platform = 'windows') {
  const value = text(path);
  return value.slice(lastSeparator(value, platform) + 1);
}

/** The components of a path, final separators left out. */
export function pathPieces(path, platform = 'windows') {
  const seps = separatorsOf(platform);
  let value = text(path);
  while (value.length > 0 && seps.includes(value.at(-1))) value = value.slice(0, -1);
  return value.split(platform === 'linux' ? '/' : /[\\/]/);
}

/**
 * What lies below `root` when `path` is inside it, in the compared form that `normalise` gives
 * (for storage paths: lower case); else null.
 */
export function belowRoot(path, root, platform, normalise) {
  const normalRoot = normalise(root);
  if (normalRoot === '') return null;
  const normalPath = normalise(path);
  const sep = platform === 'linux' ? '/' : '\\';
  if (!normalPath.startsWith(`${normalRoot}${sep}`)) return null;
  return normalPath.slice(normalRoot.length + 1);
}
