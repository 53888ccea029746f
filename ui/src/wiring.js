// Placeholder until the interaction wiring lands.
export function installPageListeners(_app) {}
export function wireElements(_app, _root) {}
