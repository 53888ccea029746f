// Every host command the document calls, each named once with its argument keys in the order the
// host takes them (the host's command table; tests/ui/host-commands.test.mjs compares the two).
// Operations call the host only through callHost with one of these.

const command = (name, ...keys) => Object.freeze({ name, keys: Object.freeze(keys) });

export const COMMANDS = Object.freeze({
  loadConfig: command('load_config'),
  saveConfig: command('save_config', 'configJson'),
  openConfigFolder: command('open_config_folder'),
  getDefaultStorageDir: command('get_default_storage_dir'),
  checkStorageDir: command('check_storage_dir', 'storageDir'),
  getDesktopDir: command('get_desktop_dir'),
  moveToStorage: command('move_to_storage', 'source', 'storageDir', 'groupName'),
  copyToFolder: command('copy_to_folder', 'source', 'destinationDir'),
  moveOutOfStorage: command('move_out_of_storage', 'source', 'destinationDir'),
  scanStorage: command('scan_storage', 'storageDir'),
  launchTarget: command('launch_target', 'target'),
  revealTarget: command('reveal_target', 'target'),
  openStorageFolder: command('open_storage_folder', 'storageDir'),
  pickFile: command('pick_file'),
  pickFolder: command('pick_folder'),
  pickStorageDir: command('pick_storage_dir'),
  pickFolderForExport: command('pick_folder_for_export'),
  hideWindow: command('hide_window'),
  setAlwaysOnTop: command('set_always_on_top', 'enabled'),
  getTargetIcon: command('get_target_icon', 'target'),
  listConfigSnapshots: command('list_config_snapshots'),
  readConfigSnapshot: command('read_config_snapshot', 'name'),
  setGlobalShortcut: command('set_global_shortcut', 'shortcut'),
  getStartAtLogin: command('get_start_at_login'),
  setStartAtLogin: command('set_start_at_login', 'enabled'),
  listDesktop: command('list_desktop', 'storageDir'),
  watchDesktop: command('watch_desktop', 'enabled'),
  startDragOut: command('start_drag_out', 'target'),
  checkTargets: command('check_targets', 'paths'),
});

/**
 * Calls a host command through `host` (app.host): the arguments are the command's keys taken
 * from `values`, in the command's order. A key the command does not take is a fault of the
 * caller and throws before anything is sent.
 */
export function callHost(host, { name, keys }, values = {}) {
  const unknown = Object.keys(values).filter((key) => !keys.includes(key));
  if (unknown.length > 0) throw new Error(`${name} takes no ${unknown.join(', ')}`);
  return host.invoke(name, Object.fromEntries(keys.map((key) => [key, values[key]])));
}
