// Starter rules, offered by "Tidy" while the user has no rules of their own: images, documents,
// archives, installers (the platform's own kinds) and folders, each to a category the user
// picks or a new one named after it. Declining for good is the top-level config key
// `tidyStarters` ("declined"), written only then. Pure functions only.
import { tidySettings } from './tidy-rules.js';

export const STARTERS_KEY = 'tidyStarters';
export const DECLINED = 'declined';
/** The category choice that makes a new category named after the starter. */
export const NEW_GROUP = '';

const INSTALLERS = {
  windows: '.exe .msi .msix .msixbundle .appx .appxbundle',
  linux: '.deb .rpm .appimage .flatpakref .flatpak .snap .run',
};

/** The starters of a platform, in the order they are offered. */
export function starters(platform) {
  return [
    { key: 'images', name: 'Images', match: 'extensions',
      value: '.jpg .jpeg .png .gif .webp .bmp .svg .heic .heif .avif .tif .tiff .ico' },
    { key: 'documents', name: 'Documents', match: 'extensions',
      value: '.pdf .doc .docx .odt .rtf .txt .md .xls .xlsx .ods .csv .ppt .pptx .odp .epub' },
    { key: 'archives', name: 'Archives', match: 'extensions',
      value: '.zip .rar .7z .tar .gz .tgz .bz2 .xz .zst .iso' },
    { key: 'installers', name: 'Installers', match: 'extensions',
      value: INSTALLERS[platform] ?? INSTALLERS.windows },
    { key: 'folders', name: 'Folders', match: 'folders', value: '' },
  ];
}

const sameName = (a, b) => String(a ?? '').trim().toLowerCase() === String(b ?? '').trim().toLowerCase();

/** Whether "Tidy" offers the starters: no rules yet, and not declined for good. */
export function offersStarters(config) {
  return tidySettings(config).rules.length === 0 && config?.[STARTERS_KEY] !== DECLINED;
}

/**
 * The offer as first shown: every starter ticked, each to the category of its name when there
 * is one, else to a new one. [{ key, enabled, groupId }]
 */
export function starterChoices(config, platform) {
  return starters(platform).map((starter) => ({
    key: starter.key,
    enabled: true,
    groupId: config.groups.find((group) => sameName(group.name, starter.name))?.id ?? NEW_GROUP,
  }));
}

/**
 * What accepting the offer adds: the new categories (each { id, name, items }, one per name,
 * never a second category of a name that exists) and the rules in the starters' order.
 * A choice of a category that is gone counts as a new one.
 */
export function acceptStarters(config, platform, choices, newId) {
  const groups = [];
  const rules = [];
  const byName = (name) => [...config.groups, ...groups].find((group) => sameName(group.name, name));
  for (const starter of starters(platform)) {
    const choice = choices.find((c) => c.key === starter.key);
    if (!choice?.enabled) continue;
    let group = config.groups.find((g) => g.id === choice.groupId) ?? byName(starter.name);
    if (!group) {
      group = { id: newId(), name: starter.name, items: [] };
      groups.push(group);
    }
    rules.push({ id: newId(), match: starter.match, value: starter.value, groupId: group.id });
  }
  return { groups, rules };
}
