// A fresh temporary HOME for one journey: XDG folders, a user-dirs.dirs that puts Documents and
// Desktop inside it, a fake opener first on PATH, and the environment the program runs with.

import fs from 'node:fs';
import path from 'node:path';

// Names the program may start to open or reveal something; each fake records its call.
const OPENER_NAMES = ['xdg-open', 'gio', 'nautilus', 'dolphin', 'nemo', 'thunar', 'pcmanfm', 'caja'];

export function makeHome(root) {
  const home = path.join(root, 'home');
  const configHome = path.join(home, '.config');
  const dataHome = path.join(home, '.local/share');
  const cacheHome = path.join(home, '.cache');
  const stateHome = path.join(home, '.local/state');
  const runtimeDir = path.join(root, 'run');
  const documents = path.join(home, 'Documents');
  const desktop = path.join(home, 'Desktop');
  const fakeBin = path.join(root, 'bin');
  const openLog = path.join(root, 'opened.log');
  // The test build keeps the main window's state here (shown, maximised, ...).
  const windowFile = path.join(root, 'window.json');
  for (const dir of [configHome, dataHome, cacheHome, stateHome, documents, desktop, fakeBin]) {
    fs.mkdirSync(dir, { recursive: true });
  }
  fs.mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  fs.writeFileSync(
    path.join(configHome, 'user-dirs.dirs'),
    `XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOCUMENTS_DIR="$HOME/Documents"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n`,
  );

  const opener = path.join(fakeBin, 'fake-opener');
  fs.writeFileSync(
    opener,
    `#!${process.execPath}\n` +
      `const fs = require('fs'), path = require('path');\n` +
      `fs.appendFileSync(${JSON.stringify(openLog)}, JSON.stringify([path.basename(process.argv[1]), ...process.argv.slice(2)]) + '\\n');\n`,
    { mode: 0o755 },
  );
  for (const name of OPENER_NAMES) fs.symlinkSync(opener, path.join(fakeBin, name));

  const env = {
    HOME: home,
    USER: process.env.USER || 'root',
    LOGNAME: process.env.LOGNAME || process.env.USER || 'root',
    PATH: `${fakeBin}:/usr/local/bin:/usr/bin:/bin`,
    LANG: 'C.UTF-8',
    XDG_CONFIG_HOME: configHome,
    XDG_DATA_HOME: dataHome,
    XDG_CACHE_HOME: cacheHome,
    XDG_STATE_HOME: stateHome,
    XDG_RUNTIME_DIR: runtimeDir,
    XDG_DATA_DIRS: '/usr/local/share:/usr/share',
    XDG_CONFIG_DIRS: '/etc/xdg',
    DISPLAY: process.env.DISPLAY ?? '',
    DBUS_SESSION_BUS_ADDRESS: process.env.DBUS_SESSION_BUS_ADDRESS || 'disabled:',
    GDK_BACKEND: 'x11',
    NO_AT_BRIDGE: '1',
    GTK_A11Y: 'none',
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    TUCKBOX_TEST_WINDOW_FILE: windowFile,
  };
  if (process.env.XAUTHORITY) env.XAUTHORITY = process.env.XAUTHORITY;

  return {
    root,
    home,
    env,
    documents,
    desktop,
    fakeBin,
    openLog,
    windowFile,
    configDir: path.join(configHome, 'com.velmora.tuckbox'),
    configFile: path.join(configHome, 'com.velmora.tuckbox', 'tuckbox.json'),
    storage: path.join(documents, 'Tuckbox_Storage'),
  };
}
