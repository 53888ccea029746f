// The dock's text prompts: a prompt answer that is missing or blank means "do nothing".
/** The trimmed answer, or null when it is missing or blank. */
export async function ask(app, message, defaultValue) {
  const answer = await app.dialogs.prompt(message, defaultValue);
  if (answer === null || answer === undefined) return null;
  const text = String(answer).trim();
  return text === '' ? null : text;
}
