// The starter rules offer that "Tidy" shows while there are no rules: one row per starter (a
// tick, its kind and extensions, the category it sends to) and the three answers. Pure markup;
// tidy-wiring.js attaches its listeners.
import { escapeHtml as esc } from '../../core/escape.js';
import { NEW_GROUP, starters } from './tidy-starters.js';

const option = (value, label, selected) =>
  `<option value="${esc(value)}"${selected ? ' selected' : ''}>${esc(label)}</option>`;

const sameName = (a, b) => String(a ?? '').trim().toLowerCase() === String(b ?? '').trim().toLowerCase();

function starterRow(config, starter, choice) {
  const exists = config.groups.some((group) => sameName(group.name, starter.name));
  const groups = (exists ? '' : option(NEW_GROUP, `New category "${starter.name}"`, choice.groupId === NEW_GROUP)) +
    config.groups.map((group) => option(group.id, group.name || 'General', group.id === choice.groupId)).join('');
  const what = starter.match === 'folders' ? 'every folder' : starter.value;
  return (
    `<li class="tidy-offer-row" data-starter="${esc(starter.key)}">` +
    `<label class="tidy-offer-kind"><input type="checkbox" data-starter-enabled${choice.enabled ? ' checked' : ''}> ${esc(starter.name)}</label>` +
    `<span class="tidy-offer-what">${esc(what)}</span>` +
    `<select data-starter-group aria-label="Category for ${esc(starter.name.toLowerCase())}"${choice.enabled ? '' : ' disabled'}>${groups}</select>` +
    `</li>`
  );
}

/** The offer, or '' when none is open. */
export function tidyOfferMarkup(app) {
  const offer = app.transient.tidyOffer;
  if (!offer) return '';
  const rows = starters(app.platform)
    .map((starter) => starterRow(app.config, starter, offer.choices.find((c) => c.key === starter.key)))
    .join('');
  const any = offer.choices.some((c) => c.enabled);
  return (
    `<section class="tidy-offer" role="dialog" aria-labelledby="tidyOfferTitle" aria-describedby="tidyOfferText">` +
    `<div class="settings-intro"><h3 id="tidyOfferTitle">No tidy rules yet</h3>` +
    `<p id="tidyOfferText">Start with these? Each sends its kind of desktop entry to the category you pick; you can change them later under Settings \u2192 Tidy rules.</p></div>` +
    `<ul class="tidy-offer-list">${rows}</ul>` +
    `<div class="tidy-offer-actions">` +
    `<button type="button" id="tidyOfferAcceptBtn"${any ? '' : ' disabled'}>Add rules and tidy</button>` +
    `<button type="button" id="tidyOfferLaterBtn">Not now</button>` +
    `<button type="button" id="tidyOfferDeclineBtn">Don't offer again</button>` +
    `</div></section>`
  );
}
