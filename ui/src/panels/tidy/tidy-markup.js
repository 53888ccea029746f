// The rules editor of the settings panel: one row per rule (what it matches, the extensions or
// pattern, the category), in order, with buttons to move and remove it; "+ Rule" and "Tidy
// automatically" beneath. Pure markup; tidy-wiring.js attaches its listeners.
import { escapeHtml as esc } from '../../core/escape.js';
import { isOrphanRule, tidySettings } from './tidy-rules.js';

const MATCH_LABELS = [
  ['extensions', 'Extensions'],
  ['pattern', 'Name pattern'],
  ['folders', 'Folders'],
];
const PLACEHOLDERS = { extensions: '.jpg .png .gif', pattern: 'Invoice-*.pdf', folders: 'every folder' };

const option = (value, label, selected) =>
  `<option value="${esc(value)}"${selected ? ' selected' : ''}>${esc(label)}</option>`;

function ruleRow(config, rule, index, count) {
  const n = index + 1;
  const orphan = isOrphanRule(config, rule);
  const match = MATCH_LABELS.some(([value]) => value === rule.match) ? rule.match : 'extensions';
  const matches = MATCH_LABELS.map(([value, label]) => option(value, label, value === match)).join('');
  const groups = (orphan ? option('', '(deleted category)', true) : '') +
    config.groups.map((group) => option(group.id, group.name || 'General', group.id === rule.groupId)).join('');
  const folders = match === 'folders';
  return (
    `<li class="tidy-rule${orphan ? ' orphan' : ''}" data-tidy-rule-id="${esc(rule.id)}">` +
    `<select data-tidy-field="match" aria-label="Rule ${n}: matches">${matches}</select>` +
    `<input type="text" data-tidy-field="value" aria-label="Rule ${n}: extensions or name pattern"` +
    ` value="${esc(folders ? '' : rule.value ?? '')}" placeholder="${esc(PLACEHOLDERS[match])}"${folders ? ' disabled' : ''}>` +
    `<select data-tidy-field="groupId" aria-label="Rule ${n}: category">${groups}</select>` +
    `<button type="button" data-tidy-move="-1" aria-label="Move rule ${n} up" title="Move up"${index === 0 ? ' disabled' : ''}>\u2191</button>` +
    `<button type="button" data-tidy-move="1" aria-label="Move rule ${n} down" title="Move down"${index === count - 1 ? ' disabled' : ''}>\u2193</button>` +
    `<button type="button" class="danger-soft" data-tidy-remove aria-label="Remove rule ${n}">Remove</button>` +
    (orphan ? `<span class="tidy-rule-note">Its category was deleted, so this rule is skipped.</span>` : '') +
    `</li>`
  );
}

/** The "Tidy rules" section of the settings panel. */
export function tidyRulesSection(config) {
  const { rules, automatic } = tidySettings(config);
  const rows = rules.map((rule, index) => ruleRow(config, rule, index, rules.length)).join('');
  return (
    `<div class="tidy-rules" role="group" aria-labelledby="tidyRulesTitle">` +
    `<div class="settings-intro"><h3 id="tidyRulesTitle">Tidy rules</h3>` +
    `<p>"Tidy desktop" sends each desktop entry to the category of the first rule that matches it. Entries no rule matches stay.</p></div>` +
    `<div class="tidy-editor">` +
    (rows ? `<ol class="tidy-rule-list">${rows}</ol>` : `<p class="tidy-empty">No rules yet.</p>`) +
    `<div class="tidy-actions"><button type="button" id="addTidyRuleBtn">+ Rule</button>` +
    `<label class="tidy-auto"><input type="checkbox" id="tidyAutomaticallyBox"${automatic ? ' checked' : ''}> Tidy automatically</label>` +
    `</div></div></div>`
  );
}

// Brings one element up to date with a freshly written one of the same kind, keeping the
// element itself (its focus, an open list, a press under way) and what the user is typing.
function syncElement(element, fresh) {
  for (const { name } of [...element.attributes]) {
    if (!fresh.hasAttribute(name)) element.removeAttribute(name);
  }
  for (const { name, value } of [...fresh.attributes]) {
    if (element.getAttribute(name) !== value) element.setAttribute(name, value);
  }
  if (element.tagName === 'SELECT') {
    if (element.innerHTML !== fresh.innerHTML) element.innerHTML = fresh.innerHTML;
    if (element.value !== fresh.value) element.value = fresh.value;
  } else if (element.tagName === 'INPUT') {
    const typing = element.ownerDocument.activeElement === element;
    if (!typing && element.value !== fresh.value) element.value = fresh.value;
  } else if (element.textContent !== fresh.textContent) {
    element.textContent = fresh.textContent;
  }
}

const sameKind = (a, b) => a && a.tagName === b.tagName && a.className === b.className &&
  a.getAttribute('data-tidy-field') === b.getAttribute('data-tidy-field');

function syncRow(row, fresh) {
  syncElement(row, fresh);
  const children = [...fresh.children];
  children.forEach((child, index) => {
    const present = row.children[index];
    if (sameKind(present, child)) syncElement(present, child);
    else row.insertBefore(child, present ?? null);
  });
  while (row.children.length > children.length) row.lastElementChild.remove();
}

/**
 * Brings the rule rows on screen up to date with the config in place, after an edit of one of
 * their fields. False when the rows on screen are not the config's rules in order (the caller
 * renders then).
 */
export function updateTidyRules(root, config) {
  const { rules } = tidySettings(config);
  const rows = [...root.querySelectorAll('.tidy-rule[data-tidy-rule-id]')];
  if (rows.length !== rules.length || rows.some((row, i) => row.getAttribute('data-tidy-rule-id') !== String(rules[i].id))) {
    return false;
  }
  const scratch = root.ownerDocument.createElement('ol');
  scratch.innerHTML = rules.map((rule, index) => ruleRow(config, rule, index, rules.length)).join('');
  rows.forEach((row, i) => syncRow(row, scratch.children[i]));
  return true;
}
