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
