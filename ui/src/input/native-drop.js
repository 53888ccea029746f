// Native drops: files dragged onto the window from the desktop or a file manager reach the page
// through one stream, the host's events "tuckbox-files-dragging" (a drag is over the window or
// has left) and "tuckbox-files-dropped" (the paths, and where they were dropped). One hook
// listens to both; text and links dropped from a browser reach the page's own drop handling
// (web-drop.js).
import { intake } from '../dock/intake.js';
import { groupForPosition } from './locate.js';
import { connectHostInterface } from '../core/host-interface.js';
import { wordsFor } from '../core/platform-words.js';
import { setDragging } from './drag-visuals.js';

export const NO_PATHS_STATUS = wordsFor('windows').noPathsStatus;
export const HOOKS_READY_STATUS = wordsFor('windows').hooksReadyStatus;
export const HOOKS_FAILED_STATUS =
  'Native drag/drop did not initialize. Use + File or + Folder and send the runtime message.';

export const FILES_DRAGGING_EVENT = 'tuckbox-files-dragging';
export const FILES_DROPPED_EVENT = 'tuckbox-files-dropped';

function report(error) {
  console.error('Tuckbox: a drop could not be taken in.', error);
}

// The drop action: the payload's paths go into the category found from its position.
export async function dropAction(app, payload, scope = globalThis) {
  setDragging(false, scope);
  const paths = payload && Array.isArray(payload.paths) ? payload.paths : [];
  if (paths.length === 0) {
    app.setStatus(wordsFor(app.platform).noPathsStatus);
    return;
  }
  const position = payload ? payload.position : undefined;
  await intake(app, paths, groupForPosition(app, position, scope));
}

// Listens to the host's two drop events; answers whether the hook is installed (a failure
// writes a console line). The status line then says whether native drops work.
export async function installDropHook(
  app,
  hostInterface = app.hostInterface ?? connectHostInterface(),
  scope = globalThis,
) {
  let installed = true;
  try {
    await hostInterface.listen(FILES_DROPPED_EVENT, (event) => {
      dropAction(app, (event && event.payload) || {}, scope).catch(report);
    });
    await hostInterface.listen(FILES_DRAGGING_EVENT, (event) => {
      setDragging(event && event.payload === true, scope);
    });
  } catch (error) {
    console.error('Tuckbox: the host drop events are unavailable.', error);
    installed = false;
  }
  app.setStatus(installed ? wordsFor(app.platform).hooksReadyStatus : HOOKS_FAILED_STATUS);
  return installed;
}
