// The settings whose effects live outside the page: automatic tidying's desktop watch and the
// global shortcut. They are brought in line with the config here, after every change of it,
// whatever made the change (the settings panel, a restored layout, an undo, a sync). Host calls
// run one at a time; a change made while one is under way is applied after it, so the state of
// the config at the end is the one in force.
import { alertFailure, errorText } from '../../core/host-interface.js';
import { savedShortcut } from './desktop-markup.js';
import { tidySettings } from '../tidy/tidy-rules.js';
import { COMMANDS, callHost } from '../../core/host-commands.js';

export function shortcutRefusal(text, error) {
  return `Global shortcut ${text} is not active: ${errorText(error)}`;
}

/**
 * `desktopWatch` (attached later by automatic tidying): { active, start(), stop() }.
 * The shortcut in force is '' until this registers one; while the user records a new one the
 * saved one is paused (`transient.shortcutRecording`).
 */
export function createHostSettings(app) {
  let desktopWatch = null;
  let shortcutInForce = '';
  let chain = Promise.resolve();
  let pending = false;

  const wantedShortcut = () => (app.transient.shortcutRecording ? '' : savedShortcut(app.config));

  async function applyShortcut() {
    const wanted = wantedShortcut();
    if (wanted === shortcutInForce) return;
    try {
      await callHost(app.host, COMMANDS.setGlobalShortcut, { shortcut: wanted });
      shortcutInForce = wanted;
      // A refusal of this shortcut said before is no longer true.
      if (wanted !== '' && app.transient.shortcutNote.startsWith(`Global shortcut ${wanted} `)) {
        app.transient.shortcutNote = '';
      }
    } catch (error) {
      // Not paused: pressing it while recording still shows or hides the dock.
      if (wanted === '') return;
      // The host keeps the one before; the config keeps what the user set, said as not active.
      app.transient.shortcutNote = shortcutRefusal(wanted, error);
      app.refresh(app.transient.shortcutNote);
    }
  }

  async function applyWatch() {
    if (!desktopWatch) return;
    const wanted = tidySettings(app.config).automatic;
    if (wanted === desktopWatch.active) return;
    try {
      if (wanted) await desktopWatch.start();
      else await desktopWatch.stop();
    } catch (e) {
      alertFailure(app, 'Could not watch the desktop', e);
    }
  }

  // One pass per request; requests made during a pass fold into one more pass after it.
  async function pass() {
    while (pending) {
      pending = false;
      await applyWatch();
      await applyShortcut();
    }
  }

  function queue(work) {
    chain = chain.then(work).catch((error) => console.error('Tuckbox: applying a setting failed.', error));
    return chain;
  }

  return {
    /** Brings the host in line with the config; resolves once it is (never rejects). */
    apply() {
      if (pending) return chain;
      pending = true;
      return queue(pass);
    },

    /**
     * Tries a shortcut before it is saved: resolves with null when the host took it, else with
     * the refusal (the one before stays in force with the host).
     */
    tryShortcut(text) {
      let answer = null;
      return queue(async () => {
        try {
          await callHost(app.host, COMMANDS.setGlobalShortcut, { shortcut: text });
          shortcutInForce = text;
        } catch (error) {
          answer = error;
        }
      }).then(() => answer);
    },

    attachDesktopWatch(watch) {
      desktopWatch = watch;
    },

    get shortcutInForce() {
      return shortcutInForce;
    },
  };
}
