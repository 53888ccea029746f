// The app record: the one place that holds the dock state, the transient values and the
// doors to the host, the dialogs and the screen. Operations take it as their first argument.
import {
  createTransient,
  defaultConfig,
  drawDefaultItemIds,
  normalizeConfig,
  serializeConfig,
} from './state.js';
import { createHostSettings } from '../panels/desktop/host-settings.js';
import { COMMANDS, callHost } from './host-commands.js';

const NO_VIEW = { render() {}, showStatus() {} };

/**
 * `hostInterface` (optional) is the connected script interface of host-interface.js, for the
 * listeners that need host events, window dragging or the window's drag-and-drop stream.
 */
export function createApp({
  host,
  dialogs,
  view = NO_VIEW,
  now = Date.now,
  newId,
  platform = 'windows',
  hostInterface = null,
}) {
  const defaultIds = drawDefaultItemIds(newId);
  const app = {
    config: null,
    transient: createTransient(),
    host,
    dialogs,
    platform,
    hostInterface,
    now,
    newId,
    onRendered: null,
    onCardsAdded: null, // cards appended to the list after the render (long lists)

    /** A fresh copy of the normalised built-in default state, with this run's item ids. */
    defaultConfig() {
      return normalizeConfig(null, newId, defaultConfig(defaultIds));
    },

    /** Normalises a parsed config against this run's default; throws on a malformed one. */
    normalize(value) {
      return normalizeConfig(value, newId, defaultConfig(defaultIds));
    },

    /** Sends the whole state to the host; a failure reaches the caller. */
    async save() {
      await callHost(host, COMMANDS.saveConfig, { configJson: serializeConfig(app.config) });
    },

    render() {
      view.render(app);
    },

    /** Render after a change of the search text alone: the view may update the results only. */
    renderResults() {
      view.render(app, { resultsOnly: true });
    },

    /**
     * The end of every operation that changed the config: save, render, then the status text
     * (when given), then the host's side of the settings (desktop watch, global shortcut) is
     * brought in line. A failed save reaches the caller before anything is shown; the change
     * stays in memory for the next save.
     */
    async commit(statusText) {
      try {
        await app.save();
        app.refresh(statusText);
      } finally {
        // The watch and the shortcut follow the config in memory, saved or not.
        await app.hostSettings.apply();
      }
    },

    /**
     * The end of an edit the user made in a control that shows it already (a tidy rule's
     * field): the view brings the controls around it up to date in place at once (the control
     * keeps the focus, an open list and the click that follows; a render when it cannot), then
     * save, then the status text. In place at once, not after the save: a screen update that
     * waited for the save could meet a control the user has changed since and set it back.
     */
    async commitEdit(statusText) {
      if (!view.updateInPlace?.(app)) app.render();
      await app.save();
      if (statusText !== undefined) app.setStatus(statusText);
    },

    /** Render, then the status text (when given): for changes that are never saved. */
    refresh(statusText) {
      app.render();
      if (statusText !== undefined) app.setStatus(statusText);
    },

    /**
     * Render after a change of the selected item alone: the view moves the selection mark in
     * place when the newly selected card is on screen, else renders the whole screen.
     */
    refreshSelection(statusText) {
      if (!view.showSelection?.(app)) app.render();
      if (statusText !== undefined) app.setStatus(statusText);
    },

    /** Shows or hides the status line's "Undo" button without a render. */
    showUndoOffer(visible) {
      view.showUndoOffer?.(visible);
    },

    setStatus(text) {
      app.transient.statusText = text;
      view.showStatus?.(text);
    },
  };
  app.config = app.defaultConfig();
  app.hostSettings = createHostSettings(app);
  return app;
}
