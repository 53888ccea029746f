// Entry point of the document: connects the host interface, builds the app record, installs the
// page-wide listeners and runs the start-up sequence.
import { createApp } from './core/app.js';
import { logoMarkup } from './screen/logo.js';
import { connectHostInterface } from './core/host-interface.js';
import { runStartup } from './core/startup.js';
import { createIconLoader } from './screen/target-icons.js';
import { createMissingChecker } from './screen/missing-marks.js';
import { createView } from './screen/view.js';
import { focusRestoreAsk, installPageListeners, itemMenu, wireElements } from './input/wiring.js';
import { installKeyboard, keepListTabStop } from './input/keyboard.js';
import { applySavedShortcut, installDesktopSettings } from './panels/desktop/desktop-wiring.js';
import { installTidy } from './panels/tidy/tidy-wiring.js';
import { installAppearance } from './panels/appearance/appearance-wiring.js';
import { listenForEngineUpdate, listenForRecovery } from './core/engine-update.js';

globalThis.performance?.mark?.('tuckbox-script-start'); // for the start-up benchmark

// Version-4 UUIDs; randomUUID needs a secure context, so fall back to getRandomValues.
function newId() {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

const hostInterface = connectHostInterface(window);
const app = createApp({
  host: hostInterface.host,
  dialogs: {
    prompt: (message, defaultValue) => window.prompt(message, defaultValue),
    confirm: (message) => window.confirm(message),
    alert: (message) => window.alert(message),
  },
  view: createView(document, logoMarkup),
  now: () => Date.now(),
  newId,
  platform: hostInterface.platform,
  hostInterface,
});
// The platform's own font faces (styles.css).
document.documentElement.dataset.platform = app.platform;

installPageListeners(app);
installKeyboard(app, { openItemMenu: itemMenu });
const desktopSettings = installDesktopSettings(app, window);
const tidy = installTidy(app, window);
const icons = createIconLoader(app, window);
const appearance = installAppearance(app, window);
const missingMarks = createMissingChecker(app, window);
app.onRendered = (root) => {
  appearance.apply();
  wireElements(app, root);
  keepListTabStop(root);
  icons.watch(root);
  missingMarks.rendered();
  desktopSettings.rendered(root);
  tidy.rendered(root);
  focusRestoreAsk(app, root);
};
app.onCardsAdded = (root) => icons.watch(root);
const recovery = listenForRecovery(app);
runStartup(app).then(() => {
  recovery.startedUp();
  applySavedShortcut(app);
  tidy.start();
  listenForEngineUpdate(app).catch((e) => console.error('Tuckbox: engine update notice failed.', e));
});
