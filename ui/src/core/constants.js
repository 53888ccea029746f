// Fixed facts of the document: its version, the maker's addresses and the special items offered
// by "+ Special".

// The bundler fills in the build's configured version; unbundled (node's tests) it is 'dev'.
/* global TUCKBOX_VERSION */
export const VERSION = typeof TUCKBOX_VERSION === 'string' ? TUCKBOX_VERSION : 'dev';
export const STORE_URL = 'https://velmora.example/tuckbox';
export const SUPPORT_EMAIL = 'support@velmora.example';

export const READY_STATUS = 'Ready.';

// Offered in this order, numbered from 1. Each keeps the type given here until the next load
// classifies it again.
export const SPECIAL_ITEMS = Object.freeze([
  { label: 'This PC', target: 'shell:MyComputerFolder', type: 'shell' },
  { label: 'Recycle Bin', target: 'shell:RecycleBinFolder', type: 'shell' },
  { label: 'User Folder', target: 'shell:Profile', type: 'shell' },
  { label: 'Desktop', target: 'shell:Desktop', type: 'shell' },
  { label: 'Documents', target: 'shell:Personal', type: 'shell' },
  { label: 'Downloads', target: 'shell:Downloads', type: 'shell' },
  { label: 'Pictures', target: 'shell:My Pictures', type: 'shell' },
  { label: 'Network', target: 'shell:NetworkPlacesFolder', type: 'shell' },
  { label: 'Control Panel', target: 'control', type: 'shell' },
  { label: 'Windows Settings', target: 'ms-settings:', type: 'settings' },
].map(Object.freeze));
