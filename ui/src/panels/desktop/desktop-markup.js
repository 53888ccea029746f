// The markup of the settings panel's desktop section (global shortcut, start at login) and the
// saved shortcut it shows. Pure.
import { escapeHtml as esc } from '../../core/escape.js';

const RECORDING_LABEL = 'Press the keys\u2026 (Esc cancels)';

/** The saved shortcut text, or '' when none is set. */
export function savedShortcut(config) {
  return typeof config.globalShortcut === 'string' ? config.globalShortcut.trim() : '';
}

/** The section's markup, for the settings panel. Pure. */
export function desktopSettingsMarkup(app) {
  const { transient } = app;
  const shortcut = savedShortcut(app.config);
  const recording = transient.shortcutRecording;
  const login = transient.startAtLogin;
  const note = transient.shortcutNote;
  return (
    `<div class="desktop-settings">` +
    `<span class="desktop-settings-label">Show/hide shortcut</span>` +
    `<button type="button" id="shortcutRecordBtn" class="shortcut-field${recording ? ' recording' : ''}" ` +
    `title="Click, then press the keys" aria-pressed="${recording ? 'true' : 'false'}">` +
    `${esc(recording ? RECORDING_LABEL : shortcut || 'Off')}</button>` +
    `<button type="button" id="shortcutClearBtn"${shortcut ? '' : ' disabled'}>Clear</button>` +
    `<label class="login-row"><input type="checkbox" id="startAtLoginBox"` +
    `${login === true ? ' checked' : ''}${login === null ? ' disabled' : ''}> Start Tuckbox when I log in</label>` +
    (note ? `<p id="shortcutNote" class="shortcut-note">${esc(note)}</p>` : '') +
    `</div>`
  );
}
