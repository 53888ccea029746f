// The logo as a data address, from the one vector drawing shared with the tray and program icons.
// The bundler loads logo.svg as text.
import logoSvg from '../logo.svg';

export const LOGO_DATA_URL = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(logoSvg.trim())}`;
