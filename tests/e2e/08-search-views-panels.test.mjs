// Search (the box keeps the focus while typing), the three view modes with a screenshot of each,
// the settings and about panels, and the Top button.

import { assert, configuredVersion, journey } from './lib/journey.mjs';

const cardLayout = () => {
  const card = document.querySelector('.item');
  const shown = (css) => {
    const el = card.querySelector(css);
    return !!el && getComputedStyle(el).display !== 'none' && el.getClientRects().length > 0;
  };
  return { target: shown('.item-target'), actions: shown('.item-actions'), badge: shown('.badge') };
};

journey('search, view modes, settings and about panels', async (j) => {
  await j.start();

  await j.step('typing in the search box filters after every character and keeps the focus', async () => {
    await j.type('#searchBox', 'downl', { keyByKey: true });
    const screen = await j.snapshot();
    assert.equal(await j.exec(() => document.getElementById('searchBox').value), 'downl');
    assert.equal(screen.focused, 'searchBox');
    assert.equal(await j.exec(() => document.getElementById('searchBox').selectionStart), 5);
    assert.deepEqual(screen.items.map((item) => item.label), ['Downloads']);
    assert.equal(screen.groups[0].count, '8', 'counts ignore the search');
  });

  await j.step('the search matches targets too, ignoring case', async () => {
    await j.type('#searchBox', 'SHELL:P');
    assert.deepEqual((await j.snapshot()).items.map((item) => item.label), ['User Folder', 'Documents']);
  });

  await j.step('no match shows the empty state; blanks show everything', async () => {
    await j.type('#searchBox', 'zzz');
    let screen = await j.snapshot();
    assert.equal(screen.items.length, 0);
    assert.equal(screen.empty, 'Nothing in this group yet.Drag desktop files/folders here, or use the buttons above.');
    assert.equal(screen.groups[0].count, '8');
    await j.type('#searchBox', '   ');
    screen = await j.snapshot();
    assert.equal(screen.items.length, 8);
  });

  await j.step('details view', async () => {
    assert.deepEqual(await j.exec(cardLayout), { target: true, actions: true, badge: false });
    await j.screenshot('view-details');
  });

  await j.step('the view button cycles to Compact', async () => {
    await j.click('#viewBtn');
    await j.waitFor('compact view', () => document.getElementById('dropZone').classList.contains('view-compact'));
    assert.equal((await j.snapshot()).viewButton, 'Compact');
    assert.equal(j.config().settings.viewMode, 'compact');
    assert.deepEqual(await j.exec(cardLayout), { target: false, actions: false, badge: false });
    await j.screenshot('view-compact');
  });

  await j.step('then to Icon & Name', async () => {
    await j.click('#viewBtn');
    await j.waitFor('icon view', () => document.getElementById('dropZone').classList.contains('view-icon'));
    assert.equal((await j.snapshot()).viewButton, 'Icon & Name');
    assert.equal(j.config().settings.viewMode, 'icon');
    assert.deepEqual(await j.exec(cardLayout), { target: false, actions: false, badge: false });
    await j.screenshot('view-icon');
  });

  await j.step('the view mode survives a restart, then cycles back to All Details', async () => {
    await j.restart();
    assert.equal((await j.snapshot()).viewButton, 'Icon & Name');
    await j.click('#viewBtn');
    await j.waitFor('details view', () => document.getElementById('dropZone').classList.contains('view-details'));
    assert.equal((await j.snapshot()).viewButton, 'All Details');
    assert.equal(j.config().settings.viewMode, 'details');
  });

  await j.step('Top flips always-on-top and saves it', async () => {
    await j.click('#topBtn');
    await j.waitFor('Top active', () => document.getElementById('topBtn').classList.contains('active'));
    await j.eventually(() => assert.equal(j.config().settings.alwaysOnTop, true));
  });

  await j.step('the settings panel opens and closes', async () => {
    await j.click('#settingsBtn');
    await j.waitFor('settings panel', () => !!document.querySelector('.settings-panel'));
    const panel = await j.exec(() => ({
      active: document.getElementById('settingsBtn').classList.contains('active'),
      heading: document.querySelector('.settings-panel h3, .settings-panel h2, .settings-panel h4')?.textContent,
      buttons: [...document.querySelectorAll('.settings-panel button')].map((b) => `${b.id}:${b.textContent}`),
      note: document.querySelector('.settings-panel .check-row')?.textContent,
    }));
    assert.deepEqual(panel, {
      active: true,
      heading: 'Dedicated storage area',
      buttons: [
        'browseStorageBtn:Browse',
        'saveSettingsBtn:Save Settings',
        'defaultStorageBtn:Default',
        'syncStorageBtn:Sync Storage',
        'configBtn:Config Folder',
        'savedLayoutsBtn:Show saved layouts',
        'shortcutRecordBtn:Off',
        'shortcutClearBtn:Clear',
        'addTidyRuleBtn:+ Rule', // the tidy rules editor, with no rules yet
      ],
      note: 'Drag/drop always moves local files/folders into storage. Manual adds can still link or move.',
    });
    assert.equal(j.config().settings.showSettings, true);
    await j.screenshot('settings-panel');
  });

  await j.step('the about panel replaces the settings panel', async () => {
    await j.click('#aboutBtn');
    await j.waitFor('about panel', () => !!document.querySelector('.about-panel'));
    const screen = await j.snapshot();
    assert.equal(screen.settingsOpen, false);
    const text = await j.exec(() => document.querySelector('.about-panel').textContent);
    assert.ok(text.includes(`Desktop cleanup dock \u2022 Version ${configuredVersion()}`), text);
    assert.match(text, /Organize desktop files, folders, apps, and web shortcuts into storage-backed categories\./);
    const settings = j.config().settings;
    assert.deepEqual([settings.showAbout, settings.showSettings], [true, false]);
    await j.screenshot('about-panel');
  });

  await j.step('the store and support buttons open their addresses', async () => {
    await j.click('#aboutStoreBtn');
    await j.waitStatus(/^Opened https:\/\/.+\.$/);
    await j.click('#aboutSupportBtn');
    await j.waitStatus(/^Opened mailto:.+@.+\.$/);
    // The two openers run side by side and may write their log lines in either order.
    await j.eventually(() => {
      const targets = j.opened().map((call) => call[1]).sort();
      assert.equal(targets.length, 2);
      assert.match(targets[0], /^https:\/\//);
      assert.match(targets[1], /^mailto:/);
    });
  });

  await j.step('a restart closes the panel that was open', async () => {
    await j.restart();
    const screen = await j.snapshot();
    assert.deepEqual([screen.settingsOpen, screen.aboutOpen], [false, false]);
  });

  await j.step('Close in the about panel closes it', async () => {
    await j.click('#aboutBtn');
    await j.waitFor('about panel', () => !!document.querySelector('.about-panel'));
    await j.click('#aboutCloseBtn');
    await j.waitFor('about closed', () => !document.querySelector('.about-panel'));
    await j.eventually(() => assert.equal(j.config().settings.showAbout, false));
  });
});
