// Connects tidying to the page: the rules editor's controls (delegated from the document, so
// they serve every render), the tray's "Tidy desktop" and the host's desktop change reports.
import {
  addRule, createAutoTidy, editRule, listenForTidy, moveRule, removeRule, setAutomatic, typeRuleValue,
} from './tidy-actions.js';
import { acceptStarterOffer, chooseStarter, closeStarterOffer, declineStarterOffer } from './tidy-offer-actions.js';

function run(promise) {
  Promise.resolve(promise).catch((error) => console.error('Tuckbox: the tidy action failed.', error));
}

const ruleIdOf = (element) => element.closest('[data-tidy-rule-id]')?.getAttribute('data-tidy-rule-id');
const starterOf = (element) => element.closest('[data-starter]')?.getAttribute('data-starter');

const OFFER_BUTTONS = {
  tidyOfferAcceptBtn: acceptStarterOffer,
  tidyOfferLaterBtn: closeStarterOffer,
  tidyOfferDeclineBtn: declineStarterOffer,
};

// A tick of the starter offer: its category list and "Add rules and tidy" follow in place.
function tickStarter(app, box) {
  chooseStarter(app, starterOf(box), { enabled: box.checked });
  const row = box.closest('[data-starter]');
  row.querySelector('[data-starter-group]').disabled = !box.checked;
  const any = app.transient.tidyOffer?.choices.some((c) => c.enabled) ?? false;
  const accept = box.ownerDocument.getElementById('tidyOfferAcceptBtn');
  if (accept) accept.disabled = !any;
}

/** Installed once at start-up; `quietMs` shortens the settle period in test builds only. */
export function installTidy(app, scope = globalThis) {
  const doc = scope.document;
  const auto = createAutoTidy(app, { quietMs: scope.__tuckboxTidyQuietMs, scope });

  doc.addEventListener('click', (event) => {
    const target = event.target;
    if (!(target instanceof scope.Element)) return;
    const offerButton = target.closest('.tidy-offer button[id]');
    if (offerButton && OFFER_BUTTONS[offerButton.id]) {
      run(OFFER_BUTTONS[offerButton.id](app));
      return;
    }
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
    if (target.hasAttribute('data-starter-enabled')) {
      tickStarter(app, target);
      return;
    }
    if (target.hasAttribute('data-starter-group')) {
      chooseStarter(app, starterOf(target), { groupId: target.value });
      return;
    }
    if (target.id === 'tidyAutomaticallyBox') {
      run(setAutomatic(app, auto, target.checked));
      return;
    }
    const field = target.getAttribute('data-tidy-field');
    if (field) run(editRule(app, ruleIdOf(target), field, target.value));
  });

  // Escape inside the offer answers "Not now".
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !app.transient.tidyOffer) return;
    if (!(event.target instanceof scope.Element) || !event.target.closest('.tidy-offer')) return;
    event.preventDefault();
    closeStarterOffer(app);
  });

  let offerShown = false;
  return {
    auto,
    // After every render: a freshly opened offer takes the focus on its first answer.
    rendered(root) {
      const offer = root.querySelector('.tidy-offer');
      if (offer && !offerShown) {
        root.querySelector('#tidyOfferAcceptBtn:not([disabled])')?.focus({ preventScroll: true });
        offer.scrollIntoView?.({ block: 'nearest' });
      }
      offerShown = Boolean(offer);
    },
    // After the saved state is loaded: listen for the tray and the watch, start watching if on.
    start: () => run(listenForTidy(app, auto)),
  };
}
