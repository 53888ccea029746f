// Tidying the desktop by the user's rules: "Tidy desktop" (one confirmation, then the files
// are taken in as a drop takes them in, as one undoable step), automatic tidying of entries
// that appear and settle, and the changes the rules editor makes.
import { alertFailure, errorText } from '../../core/host-interface.js';
import { dropFailureAlert, moveIntoStorage, newItem } from '../../dock/intake.js';
import { remember, steps } from '../../core/undo.js';
import {
  RULE_MATCHES,
  TIDY_KEY,
  planCount,
  tidiedText,
  tidyConfirmText,
  tidyPlan,
  tidySettings,
} from './tidy-rules.js';
import {
  createSettleWatch,
  leaveAlone,
  nextSettleDelay,
  observe,
  settle,
  settledEntries,
} from './tidy-settle.js';
import { offersStarters, starterChoices } from './tidy-starters.js';
import { COMMANDS, callHost } from '../../core/host-commands.js';

export const NOTHING_TO_TIDY = 'Nothing on the desktop matches a tidy rule.';
export const TIDY_EVENT = 'tuckbox-tidy-desktop';
export const DESKTOP_CHANGED_EVENT = 'tuckbox-desktop-changed';

async function listDesktop(app) {
  // The storage setting lets the host mark the storage folder when it lies on the desktop.
  const storageDir = app.config.settings?.storageDir || '';
  const entries = await callHost(app.host, COMMANDS.listDesktop, { storageDir });
  return Array.isArray(entries) ? entries : [];
}

// Moves the planned entries into their categories, then one undo step and one commit.
async function takeIn(app, plan, title) {
  const failures = [];
  const taken = [];
  const moved = [];
  for (const { group, entries } of plan) {
    let count = 0;
    for (const entry of entries) {
      let target;
      try {
        target = await moveIntoStorage(app, entry.path, group);
      } catch (e) {
        failures.push(`${entry.path}\n${errorText(e)}`);
        continue;
      }
      const item = newItem(app, target, true);
      group.items.push(item);
      taken.push({ id: item.id, from: entry.path });
      count += 1;
    }
    moved.push({ group, count });
  }
  if (taken.length > 0) {
    const first = moved.find((part) => part.count > 0).group;
    remember(app, steps.addItems(first, taken, app.config.activeGroupId, title));
    await app.commit(tidiedText(moved));
  }
  if (failures.length > 0) app.dialogs.alert(dropFailureAlert(failures));
}

/** With no rules yet, "Tidy" shows the starter rules offer (tidy-offer-markup.js). */
export function showStarterOffer(app) {
  app.transient.tidyOffer = { choices: starterChoices(app.config, app.platform) };
  app.refresh();
}

/**
 * "Tidy desktop": what would move, one confirmation, then the moves; with no rules yet, the
 * starter rules offer instead (until declined for good).
 */
export async function tidyDesktop(app) {
  if (offersStarters(app.config)) {
    showStarterOffer(app);
    return;
  }
  let entries;
  try {
    entries = await listDesktop(app);
  } catch (e) {
    alertFailure(app, 'Could not list the desktop', e);
    return;
  }
  const plan = tidyPlan(app.config, entries);
  if (plan.length === 0) {
    app.setStatus(NOTHING_TO_TIDY);
    return;
  }
  if (!(await app.dialogs.confirm(tidyConfirmText(plan)))) return;
  const count = planCount(plan);
  await takeIn(app, plan, `tidying ${count === 1 ? '1 item' : `${count} items`} from the desktop`);
}

// ---- Automatic tidying ----

/**
 * Follows the desktop while "Tidy automatically" is on: each change the host reports leads to a
 * fresh listing; entries that appeared and then settled are taken in without asking.
 * `quietMs` is the settle period; timers come from `scope`.
 */
export function createAutoTidy(app, { quietMs, scope = globalThis } = {}) {
  let watch = null;
  let timer = null;
  let running = Promise.resolve();

  const clearTimer = () => {
    if (timer !== null) scope.clearTimeout(timer);
    timer = null;
  };

  async function look() {
    if (!watch) return;
    const entries = await listDesktop(app);
    if (!watch) return;
    const now = app.now();
    const putBack = app.transient.putBackPaths;
    leaveAlone(watch, putBack);
    putBack.clear();
    observe(watch, entries, now);
    const ready = settledEntries(watch, now, quietMs);
    if (ready.length > 0) {
      settle(watch, ready);
      const plan = tidyPlan(app.config, ready);
      const count = planCount(plan);
      if (count > 0) await takeIn(app, plan, `tidying ${count === 1 ? '1 item' : `${count} items`} automatically`);
    }
    clearTimer();
    const delay = watch ? nextSettleDelay(watch, app.now(), quietMs) : null;
    if (delay !== null) timer = scope.setTimeout(() => changed(), delay + 50);
  }

  // Looks are chained so that two listings never interleave.
  function changed() {
    running = running.then(look).catch((error) => console.warn('Tuckbox: automatic tidy failed.', error));
    return running;
  }

  return {
    async start() {
      if (watch) return;
      // Watch first, then list: an entry made in between is either listed (and left alone as
      // one that was there) or reported by the watch.
      await callHost(app.host, COMMANDS.watchDesktop, { enabled: true });
      watch = createSettleWatch(await listDesktop(app));
    },
    async stop() {
      watch = null;
      clearTimer();
      await callHost(app.host, COMMANDS.watchDesktop, { enabled: false });
    },
    changed,
    get active() {
      return watch !== null;
    },
  };
}

/** Starts or stops following the desktop as the saved setting says (and after every change). */
export async function applyAutomatic(app, auto) {
  app.hostSettings.attachDesktopWatch(auto);
  await app.hostSettings.apply();
}

/** The tray's "Tidy desktop" and the host's change reports reach the document as events. */
export async function listenForTidy(app, auto) {
  const listen = app.hostInterface?.listen;
  if (!listen) return;
  await listen(TIDY_EVENT, () => tidyDesktop(app).catch((e) => console.error('Tuckbox: tidy failed.', e)));
  await listen(DESKTOP_CHANGED_EVENT, () => auto.changed());
  await applyAutomatic(app, auto);
}

// ---- The rules editor's changes (saved at once, like every setting) ----

// The tidy key is written only once the user sets something; a change writes it whole.
function writeTidy(app, change, { inPlace = false } = {}) {
  const next = tidySettings(app.config);
  change(next);
  app.config[TIDY_KEY] = { rules: next.rules, automatic: next.automatic };
  return inPlace ? app.commitEdit() : app.commit();
}

export function addRule(app) {
  const group = app.config.groups.find((g) => g.id === app.config.activeGroupId) ?? app.config.groups[0];
  return writeTidy(app, (tidy) => {
    tidy.rules.push({ id: app.newId(), match: 'extensions', value: '', groupId: group.id });
  });
}

/**
 * field: "match" | "value" | "groupId". The editor shows the change already, so the screen is
 * brought up to date in place: a render would take the control from under the user.
 */
export function editRule(app, ruleId, field, value) {
  if (!['match', 'value', 'groupId'].includes(field)) return Promise.resolve();
  if (field === 'match' && !RULE_MATCHES.includes(value)) return Promise.resolve();
  return writeTidy(app, (tidy) => {
    const rule = tidy.rules.find((r) => r.id === ruleId);
    if (!rule) return;
    rule[field] = String(value);
    if (field === 'groupId') delete rule.groupName; // the user's pick replaces a remembered name
  }, { inPlace: true });
}

/**
 * A keystroke in a rule's text field: kept in memory at once (saved on the field's change), so
 * a render while the user types writes the field back with every character.
 */
export function typeRuleValue(app, ruleId, value) {
  const rule = app.config[TIDY_KEY]?.rules?.find((r) => r.id === ruleId);
  if (rule) rule.value = String(value);
}

export function moveRule(app, ruleId, offset) {
  return writeTidy(app, (tidy) => {
    const from = tidy.rules.findIndex((r) => r.id === ruleId);
    const to = from + offset;
    if (from < 0 || to < 0 || to >= tidy.rules.length) return;
    const [rule] = tidy.rules.splice(from, 1);
    tidy.rules.splice(to, 0, rule);
  });
}

export function removeRule(app, ruleId) {
  return writeTidy(app, (tidy) => {
    tidy.rules = tidy.rules.filter((r) => r.id !== ruleId);
  });
}

/** The checkbox; the watch follows from the saved change (panels/desktop/host-settings.js). */
export async function setAutomatic(app, auto, enabled) {
  app.hostSettings.attachDesktopWatch(auto);
  await writeTidy(app, (tidy) => {
    tidy.automatic = Boolean(enabled);
  });
}
