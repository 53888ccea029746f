// Makes any value safe to place in markup, as element text and inside quoted attribute values.
const REPLACEMENTS = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#039;' };

export function escapeHtml(value) {
  const text = value == null ? '' : String(value);
  return text.replace(/[&<>"']/g, (ch) => REPLACEMENTS[ch]);
}
