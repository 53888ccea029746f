// Item operations: moves between categories, opening, the destination prompt, export and
// move out, editing, removing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  editTarget,
  moveItemNumbered,
  moveItemToGroup,
  openItem,
  removeItem,
  renameItem,
  revealItem,
} from '../../ui/src/dock/items.js';
import { exportCopy, moveOut } from '../../ui/src/dock/send-out.js';
import { scriptedApp, smallDock } from './ops-harness.mjs';

function dockWithLinks() {
  const config = smallDock();
  config.groups[0].items.push(
    { id: 'typed', label: 'plan', target: 'D:\\Work\\plan.docx', stored: false },
    { id: 'pc', label: 'This PC', target: 'shell:MyComputerFolder', stored: false },
  );
  return config;
}

test('moving a link to a local path moves the file into the destination storage', async () => {
  const s = scriptedApp({ config: dockWithLinks(), commands: { move_to_storage: 'C:\\Store\\Apps\\plan.docx' } });
  await moveItemToGroup(s.app, 'typed', 'apps');
  assert.deepEqual(s.callsOf('move_to_storage'), [{ source: 'D:\\Work\\plan.docx', storageDir: 'C:\\Store', groupName: 'Apps' }]);
  assert.deepEqual(s.group('apps').items, [
    { id: 'typed', label: 'plan', type: 'file', target: 'C:\\Store\\Apps\\plan.docx', stored: true },
  ]);
  assert.ok(!s.group('files').items.some((i) => i.id === 'typed'));
  assert.equal(s.app.config.activeGroupId, 'apps');
  assert.equal(s.app.transient.selectedItemId, 'typed');
  assert.equal(s.status(), 'Moved plan to Apps.');
  assert.deepEqual(s.log.slice(-3).map((e) => e.split(':')[0]), ['invoke', 'render', 'status']);
});

test('a shell item or web address only changes category; its own category does nothing', async () => {
  const s = scriptedApp({ config: dockWithLinks() });
  await moveItemToGroup(s.app, 'pc', 'apps');
  await moveItemToGroup(s.app, 'site', 'apps');
  assert.deepEqual(s.group('apps').items.map((i) => [i.id, i.target, i.stored]), [
    ['pc', 'shell:MyComputerFolder', false],
    ['site', 'https://example.com/', false],
  ]);
  assert.equal(s.callsOf('move_to_storage').length, 0);

  const before = s.calls.length;
  const status = s.status();
  await moveItemToGroup(s.app, 'pc', 'apps');
  await moveItemToGroup(s.app, 'missing', 'apps');
  await moveItemToGroup(s.app, 'pc', 'missing');
  assert.equal(s.calls.length, before);
  assert.equal(s.status(), status);
});

test('a failed move alerts and leaves the item unchanged', async () => {
  const s = scriptedApp({ config: dockWithLinks(), commands: { move_to_storage: () => { throw 'Source does not exist: D:\\Work\\plan.docx'; } } });
  await moveItemToGroup(s.app, 'typed', 'apps');
  assert.deepEqual(s.messages.alert, ['Could not move "plan" into Apps storage:\nSource does not exist: D:\\Work\\plan.docx']);
  assert.equal(s.group('apps').items.length, 0);
  assert.equal(s.group('files').items.find((i) => i.id === 'typed').target, 'D:\\Work\\plan.docx');
  assert.equal(s.callsOf('save_config').length, 0);
});

test('move to a numbered category: the list, range checks, then the move', async () => {
  const s = scriptedApp({ config: dockWithLinks(), prompts: ['3', '0', ' 2 '] });
  await moveItemNumbered(s.app, 'pc');
  await moveItemNumbered(s.app, 'pc');
  assert.equal(s.group('files').items.some((i) => i.id === 'pc'), true);
  await moveItemNumbered(s.app, 'pc');
  assert.deepEqual(s.messages.prompt[0], { message: 'Move to group:\n\n1. Files\n2. Apps\n\nEnter number:', defaultValue: '1' });
  assert.deepEqual(s.group('apps').items.map((i) => i.id), ['pc']);
});

test('open item: status texts around the launch; a failure leaves its text and alerts after it', async () => {
  const s = scriptedApp({ config: dockWithLinks(), commands: { launch_target: null } });
  await openItem(s.app, 'pc');
  assert.deepEqual(s.callsOf('launch_target'), [{ target: 'shell:MyComputerFolder' }]);
  assert.deepEqual(s.log, [
    'render', 'status:Opening This PC...', 'invoke:launch_target', 'render', 'status:Opened This PC.',
  ]);

  const failing = scriptedApp({
    config: dockWithLinks(),
    commands: { launch_target: () => { throw 'Target does not exist or is not a recognized URL: D:\\Work\\plan.docx'; } },
  });
  failing.app.config.groups[0].items[2].label = '';
  await openItem(failing.app, 'typed');
  assert.deepEqual(failing.log, [
    'render',
    'status:Opening D:\\Work\\plan.docx...',
    'invoke:launch_target',
    'render',
    'status:Could not open D:\\Work\\plan.docx.',
    'alert:Could not open:\nD:\\Work\\plan.docx\n\nTarget does not exist or is not a recognized URL: D:\\Work\\plan.docx',
  ]);
  assert.equal(failing.status(), 'Could not open D:\\Work\\plan.docx.');
  assert.equal(failing.callsOf('save_config').length, 0);
});

test('export copy: the destination prompt, the desktop, a chosen folder, a cancelled dialog', async () => {
  const s = scriptedApp({
    config: smallDock(),
    prompts: [' 1 ', '2', '2', '3', null],
    commands: {
      get_desktop_dir: 'C:\\Users\\me\\Desktop',
      pick_folder_for_export: (() => { const answers = ['E:\\Out', null]; return () => answers.shift(); })(),
      copy_to_folder: (args) => `${args.destinationDir}\\report (2).pdf`,
    },
  });
  for (let i = 0; i < 5; i += 1) await exportCopy(s.app, 'report');
  assert.deepEqual(s.messages.prompt[0], {
    message: 'Export copy:\n1. Desktop\n2. Choose folder...\n\nEnter number:',
    defaultValue: '1',
  });
  assert.deepEqual(s.callsOf('copy_to_folder'), [
    { source: 'C:\\Store\\Files\\report.pdf', destinationDir: 'C:\\Users\\me\\Desktop' },
    { source: 'C:\\Store\\Files\\report.pdf', destinationDir: 'E:\\Out' },
  ]);
  assert.equal(s.status(), 'Exported report.pdf to E:\\Out\\report (2).pdf');
  assert.equal(s.callsOf('save_config').length, 0);
  assert.deepEqual(s.messages.alert, []);

  const toDesktop = scriptedApp({ config: smallDock(), commands: { get_desktop_dir: () => { throw 'Could not find Desktop: unknown path'; } } });
  await exportCopy(toDesktop.app, 'report', { toDesktop: true });
  assert.deepEqual(toDesktop.messages.prompt, []);
  assert.deepEqual(toDesktop.messages.alert, ['Could not export item:\nCould not find Desktop: unknown path']);
});

test('move out: the item leaves the dock after the command; a failure keeps it', async () => {
  const s = scriptedApp({
    config: smallDock(),
    commands: { get_desktop_dir: 'C:\\Desk', move_out_of_storage: 'C:\\Desk\\report.pdf' },
  });
  s.app.transient.selectedItemId = 'report';
  await moveOut(s.app, 'report', { toDesktop: true });
  assert.deepEqual(s.callsOf('move_out_of_storage'), [{ source: 'C:\\Store\\Files\\report.pdf', destinationDir: 'C:\\Desk' }]);
  assert.deepEqual(s.group('files').items.map((i) => i.id), ['site']);
  assert.equal(s.app.transient.selectedItemId, null);
  assert.equal(s.status(), 'Moved report.pdf out to C:\\Desk\\report.pdf');

  const failing = scriptedApp({
    config: smallDock(),
    prompts: ['1'],
    commands: { get_desktop_dir: 'C:\\Desk', move_out_of_storage: () => { throw 'Could not move item: in use'; } },
  });
  await moveOut(failing.app, 'report');
  assert.equal(failing.messages.prompt[0].message, 'Move out:\n1. Desktop\n2. Choose folder...\n\nEnter number:');
  assert.deepEqual(failing.messages.alert, ['Could not move item out:\nCould not move item: in use']);
  assert.equal(failing.group('files').items.length, 2);
});

test('edit target: reclassified; inside the root marks stored; a stored item stays stored', async () => {
  const s = scriptedApp({ config: smallDock(), prompts: [' c:/store/files/new.png ', 'D:\\away.txt'] });
  await editTarget(s.app, 'site');
  const site = s.group('files').items[1];
  assert.deepEqual([site.target, site.type, site.stored], ['c:/store/files/new.png', 'file', true]);
  await editTarget(s.app, 'report');
  assert.deepEqual([s.group('files').items[0].target, s.group('files').items[0].stored], ['D:\\away.txt', true]);
  assert.equal(s.callsOf('move_to_storage').length, 0);
  assert.deepEqual(s.messages.prompt[0], { message: 'Edit target:', defaultValue: 'https://example.com/' });
});

test('rename, reveal and remove', async () => {
  const s = scriptedApp({
    config: smallDock(),
    prompts: ['  Q3 report '],
    confirms: [false, true],
    commands: { reveal_target: () => { throw 'Could not reveal target: gone'; } },
  });
  await renameItem(s.app, 'report');
  assert.equal(s.group('files').items[0].label, 'Q3 report');
  await revealItem(s.app, 'report');
  assert.deepEqual(s.callsOf('reveal_target'), [{ target: 'C:\\Store\\Files\\report.pdf' }]);
  assert.deepEqual(s.messages.alert, ['Could not reveal item:\nCould not reveal target: gone']);
  s.app.transient.selectedItemId = 'report';
  await removeItem(s.app, 'report');
  assert.equal(s.group('files').items.length, 2);
  await removeItem(s.app, 'report');
  assert.deepEqual(s.messages.confirm[0], 'Remove "Q3 report" from Tuckbox? This does not delete the stored file/folder.');
  assert.deepEqual(s.group('files').items.map((i) => i.id), ['site']);
  assert.equal(s.app.transient.selectedItemId, null);
  await renameItem(s.app, 'report');
  assert.equal(s.messages.prompt.length, 1, 'a missing item does nothing');
});
