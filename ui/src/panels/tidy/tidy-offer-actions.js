// The answers to the starter rules offer: its ticks and categories (kept in memory while it is
// open), adding the chosen rules and tidying, closing it, and declining it for good.
import { tidyDesktop } from './tidy-actions.js';
import { TIDY_KEY, tidySettings } from './tidy-rules.js';
import { DECLINED, STARTERS_KEY, acceptStarters } from './tidy-starters.js';

/** A tick or a category of one starter; the screen shows it already, so nothing renders. */
export function chooseStarter(app, key, change) {
  const choice = app.transient.tidyOffer?.choices.find((c) => c.key === key);
  if (choice) Object.assign(choice, change);
}

/** Adds the ticked starters (and the new categories they need) in one save, then tidies. */
export async function acceptStarterOffer(app) {
  const offer = app.transient.tidyOffer;
  if (!offer) return;
  const { groups, rules } = acceptStarters(app.config, app.platform, offer.choices, app.newId);
  if (rules.length === 0) return;
  app.config.groups.push(...groups);
  const tidy = tidySettings(app.config);
  app.config[TIDY_KEY] = { rules: [...tidy.rules, ...rules], automatic: tidy.automatic };
  app.transient.tidyOffer = null;
  await app.commit(`${rules.length === 1 ? '1 tidy rule' : `${rules.length} tidy rules`} added.`);
  await tidyDesktop(app);
}

/** "Not now": the offer comes again with the next "Tidy". */
export function closeStarterOffer(app) {
  if (!app.transient.tidyOffer) return;
  app.transient.tidyOffer = null;
  app.refresh();
}

/** "Don't offer again": saved, so "Tidy" only says that nothing matches from now on. */
export async function declineStarterOffer(app) {
  app.transient.tidyOffer = null;
  app.config[STARTERS_KEY] = DECLINED;
  await app.commit('Starter rules will not be offered again. Add rules under Settings \u2192 Tidy rules.');
}
