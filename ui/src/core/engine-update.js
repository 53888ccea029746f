// The Windows host says when a newer web engine (with its security fixes) is installed: the
// status line tells the user, who can restart the engine from the tray (or hide the dock, when
// the host restarts it by itself).
export const ENGINE_UPDATE_EVENT = 'tuckbox-engine-update';
export const ENGINE_UPDATE_STATUS =
  'A newer web engine is installed: choose "Restart to update the web engine" in the tray menu';

export async function listenForEngineUpdate(app) {
  const listen = app.hostInterface?.listen;
  if (!listen) return;
  await listen(ENGINE_UPDATE_EVENT, () => app.setStatus(ENGINE_UPDATE_STATUS));
}

// After one of the engine's processes ended, the host brings the document back (read again from
// the saved config) and tells the new page once it asks for something. The line waits for the
// start-up's own status text, which it replaces.
export const ENGINE_RECOVERED_EVENT = 'tuckbox-engine-recovered';
export const ENGINE_RECOVERED_STATUS =
  'The web view stopped and was started again; the dock was read back from its saved settings.';

/** Listens at once (before start-up asks anything); call `startedUp()` when start-up is done. */
export function listenForRecovery(app) {
  let startedUp = false;
  let told = false;
  const listen = app.hostInterface?.listen;
  if (listen) {
    listen(ENGINE_RECOVERED_EVENT, () => {
      told = true;
      if (startedUp) app.setStatus(ENGINE_RECOVERED_STATUS);
    }).catch((error) => console.error('Tuckbox: the recovery notice is unavailable.', error));
  }
  return {
    startedUp() {
      startedUp = true;
      if (told) app.setStatus(ENGINE_RECOVERED_STATUS);
    },
  };
}
