// The user's actions on categories: add, rename, delete, make active, and showing a match found
// in another category. Each asks through the dialogs and ends in one commit.
import { activeGroup, findGroup } from '../core/state.js';
import { remember, steps } from '../core/undo.js';
import { rememberDeletedGroup } from '../panels/tidy/tidy-rules.js';
import { ask } from './ask.js';

export async function addGroup(app) {
  const name = await ask(app, 'New group name:', 'New Group');
  if (name === null) return;
  const group = { id: app.newId(), name, items: [] };
  remember(app, steps.addGroup(group, app.config.activeGroupId));
  app.config.groups.push(group);
  app.config.activeGroupId = group.id;
  await app.commit();
}

export async function renameGroup(app, groupId = activeGroup(app.config).id) {
  const group = findGroup(app.config, groupId);
  if (!group) return;
  const name = await ask(app, 'Rename group:', group.name);
  if (name === null) return;
  remember(app, steps.renameGroup(group, group.name));
  group.name = name;
  await app.commit();
}

export async function deleteGroup(app, groupId = activeGroup(app.config).id) {
  const config = app.config;
  if (config.groups.length <= 1) {
    app.dialogs.alert('Tuckbox needs at least one group.');
    return;
  }
  const group = findGroup(config, groupId);
  if (!group) return;
  const confirmed = await app.dialogs.confirm(
    `Delete group "${group.name}"? Items remain wherever they are stored on disk.`);
  if (!confirmed) return;
  const index = config.groups.indexOf(group);
  if (index < 0) return;
  if (config.groups.length <= 1) {
    app.dialogs.alert('Tuckbox needs at least one group.');
    return;
  }
  remember(app, steps.deleteGroup(group, index, config.activeGroupId, app.transient.selectedItemId));
  rememberDeletedGroup(config, group);
  config.groups.splice(index, 1);
  config.activeGroupId = config.groups[0].id;
  app.transient.selectedItemId = null;
  await app.commit();
}

export async function activateGroup(app, groupId) {
  if (!findGroup(app.config, groupId)) return;
  app.config.activeGroupId = groupId;
  app.transient.selectedItemId = null;
  app.transient.selectedItemIds = new Set();
  await app.commit();
}

// A match found in another category: that category becomes active with the item selected.
export async function showInCategory(app, groupId, itemId) {
  const group = findGroup(app.config, groupId);
  if (!group || !group.items.some((item) => item.id === itemId)) return;
  app.config.activeGroupId = group.id;
  app.transient.selectedItemId = itemId;
  await app.commit();
}
