// Connects tidying to the page: the rules editor's controls (delegated from the document, so
// they serve every render), the tray's "Tidy desktop" and the host's desktop change reports.
import {
  addRule, createAutoTidy, editRule, listenForTidy, moveRule, removeRule, setAutomatic, typeRuleValue,
} from './tidy-actions.js';

function run(promise) {
  Promise.resolve(promise).catch((error) => console.error('Tuckbox: the tidy action failed.', error));
}

const ruleIdOf = (element) => element.closest('[data-tidy-rule-id]')?.getAttribute('data-tidy-rule-id');

/** Installed once at start-up; `quietMs` shortens the settle period in test builds only. */
export function installTidy(app, scope = globalThis) {
  const doc = scope.document;
  const auto = createAutoTidy(app, { quietMs: scope.__tuckboxTidyQuietMs, scope });

  doc.addEventListener('click', (event) => {
    const target = event.target;
    if (!(target instanceof scope.Element)) return;
    if (target.closest('#addTidyRuleBtn')) {
      run(addRule(app));
      return;
    }
    const move = target.closest('[data-tidy-move]');
    if (move) {
      run(moveRule(app, ruleIdOf(move), Number(move.getAttribute('data-tidy-move'))));
      return;
    }
    const remove = target.closest('[data-tidy-remove]');
    if (remove) run(removeRule(app, ruleIdOf(remove)));
  });

  doc.addEventListener('input', (event) => {
    const target = event.target;
    if (target instanceof scope.Element && target.getAttribute('data-tidy-field') === 'value') {
      typeRuleValue(app, ruleIdOf(target), target.value);
    }
  });

  doc.addEventListener('change', (event) => {
    const target = event.target;
    if (!(target instanceof scope.Element)) return;
    if (target.id === 'tidyAutomaticallyBox') {
      run(setAutomatic(app, auto, target.checked));
      return;
    }
    const field = target.getAttribute('data-tidy-field');
    if (field) run(editRule(app, ruleIdOf(target), field, target.value));
  });

  return {
    auto,
    // After the saved state is loaded: listen for the tray and the watch, start watching if on.
    start: () => run(listenForTidy(app, auto)),
  };
}
