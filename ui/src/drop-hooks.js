// Placeholder until the drop hooks land.
export async function installDropHooks(app) {
  app.setStatus('Ready.');
}
