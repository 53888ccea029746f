// A scripted host's file side for undo tests: a set of Windows paths, and the transfer commands
// with their numbered names for taken ones. Every move is recorded; sources in `failing` fail.
const base = (path) => path.slice(path.lastIndexOf('\\') + 1);

function numbered(name, n) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? `${name.slice(0, dot)} (${n})${name.slice(dot)}` : `${name} (${n})`;
}

export function fakeFiles(paths = []) {
  const files = new Set(paths);
  const moves = [];
  const failing = new Set();

  function move(source, folder) {
    if (failing.has(source)) throw `Could not move item out of Tuckbox storage: Access is denied: ${source}`;
    if (!files.has(source)) throw `Source path does not exist: ${source}`;
    let to = `${folder.replace(/\\$/, '')}\\${base(source)}`;
    for (let n = 2; files.has(to); n += 1) to = `${folder.replace(/\\$/, '')}\\${numbered(base(source), n)}`;
    files.delete(source);
    files.add(to);
    moves.push([source, to]);
    return to;
  }

  return {
    files,
    moves,
    failing,
    list: () => [...files].sort(),
    commands: {
      move_to_storage: (args) => move(args.source, `${args.storageDir || 'C:\\Default'}\\${args.groupName}`),
      move_out_of_storage: (args) => move(args.source, args.destinationDir),
      get_desktop_dir: 'C:\\Desk',
    },
  };
}
