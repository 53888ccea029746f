// The texts that name the system's own parts: Windows keeps its words (File Explorer, the
// Windows key, Windows paths); Linux speaks of the file manager and the Super key. Pure.

const WINDOWS = {
  showInFileManager: 'Show in Explorer',
  noPathsStatus:
    'Drop detected, but Windows did not provide file paths. Try dropping from File Explorer/Desktop, not from inside another app.',
  hooksReadyStatus: 'Ready. Drop files/folders from Desktop or File Explorer onto a category.',
  browserLayerStatus:
    'Drop reached the browser layer but Windows paths were not exposed. ' +
    "Drops from File Explorer are taken in through the shell's native file-drop path.",
  superKey: 'the Windows key',
};

const LINUX = {
  showInFileManager: 'Show in file manager',
  noPathsStatus:
    'Drop detected, but no file paths came with it. Try dropping from the file manager or the desktop, not from inside another app.',
  hooksReadyStatus: 'Ready. Drop files/folders from the desktop or the file manager onto a category.',
  browserLayerStatus:
    'That drop carried no files Tuckbox can take. ' +
    'Drag files or folders from the file manager or the desktop onto a category.',
  superKey: 'the Super key',
};

/** The words of this platform ('windows' or 'linux'). */
export const wordsFor = (platform) => (platform === 'linux' ? LINUX : WINDOWS);
