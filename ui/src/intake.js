// Placeholder until storage intake and sync land.
export async function syncStorage(_app, _options = { reported: false }) {}
