// The settings panel's "Appearance" choice (its tooltip names the zoom and its keys). Pure.
import { escapeHtml as esc } from '../../core/escape.js';
import { APPEARANCES, appearanceOf, zoomOf } from './look.js';

export function appearanceMarkup(config) {
  const chosen = appearanceOf(config);
  const options = APPEARANCES.map(([value, label]) =>
    `<option value="${esc(value)}"${value === chosen ? ' selected' : ''}>${esc(label)}</option>`).join('');
  return (
    `<div class="appearance-settings">` +
    `<label class="desktop-settings-label" for="appearanceSelect">Appearance</label>` +
    `<select id="appearanceSelect" title="Zoom ${zoomOf(config)} %: Ctrl+plus, Ctrl+minus, Ctrl+0">${options}</select>` +
    `</div>`
  );
}
