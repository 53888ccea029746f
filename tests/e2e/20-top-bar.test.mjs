// The top bar in the real window under a window manager: a double click maximises the window and
// the next one restores it, silently (neither press reports a failed window drag).

import { spawn } from 'node:child_process';
import { assert, journey, sleep } from './lib/journey.mjs';

journey('top bar: a double click maximises and restores the window, silently', async (j) => {
  const wm = spawn('openbox', ['--sm-disable'], { env: j.paths.env, stdio: 'ignore' });
  try {
    await sleep(300);
    await j.start();
    const before = await j.session.windowRect();

    for (const [maximized, what] of [[true, 'maximises'], [false, 'restores']]) {
      await j.step(`a double click on the title ${what} the window`, async () => {
        await j.doubleClick('.topbar .title');
        await j.eventually(async () => assert.equal(j.windowState()?.maximized, maximized));
        await sleep(300);
        const status = await j.exec(() => document.getElementById('statusText').textContent);
        assert.doesNotMatch(status, /Window drag failed/);
        const rect = await j.session.windowRect();
        if (maximized) assert.ok(rect.width > before.width, `wider when maximised: ${JSON.stringify(rect)}`);
        else assert.equal(rect.width, before.width);
      });
      await sleep(500); // the next double click is not taken as a third press
    }
  } finally {
    wm.kill();
  }
});
