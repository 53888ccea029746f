import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  destinationMessage,
  itemMenuMessage,
  moveToGroupMessage,
  parseDestinationAnswer,
  parseItemMenuAnswer,
  parseNumberedAnswer,
  specialItemsMessage,
} from '../../ui/src/screen/prompts.js';
import { SPECIAL_ITEMS } from '../../ui/src/core/constants.js';

test('numbered list messages', () => {
  assert.equal(
    specialItemsMessage(SPECIAL_ITEMS),
    'Add special item:\n\n1. This PC\n2. Recycle Bin\n3. User Folder\n4. Desktop\n5. Documents\n' +
      '6. Downloads\n7. Pictures\n8. Network\n9. Control Panel\n10. Windows Settings\n\nEnter number:',
  );
  assert.equal(
    moveToGroupMessage([{ name: 'System' }, { name: 'A <b>' }]),
    'Move to group:\n\n1. System\n2. A <b>\n\nEnter number:',
  );
  assert.equal(destinationMessage('Export copy'), 'Export copy:\n1. Desktop\n2. Choose folder...\n\nEnter number:');
  assert.equal(
    itemMenuMessage(),
    'Item menu:\n1. Open / Run\n2. Rename\n3. Show in Explorer\n4. Move to Group\n5. Edit Target\n' +
      '6. Export Copy\n7. Move Out\n8. Export Copy to Desktop\n9. Move Out to Desktop\n10. Remove\n\nEnter number:',
  );
});

test('numbered answers: whole numbers in range, blanks around allowed', () => {
  const cases = [
    ['1', 1], [' 10 ', 10], ['\t3\n', 3], ['0', null], ['11', null], ['1.5', null], ['two', null],
    ['', null], ['   ', null], [null, null], ['-1', null], ['1 2', null],
  ];
  for (const [answer, expected] of cases) {
    assert.equal(parseNumberedAnswer(answer, 10), expected, `answer ${JSON.stringify(answer)}`);
  }
});

test('item menu answers compare exactly as typed', () => {
  const cases = [['1', 1], ['10', 10], [' 1', null], ['1 ', null], ['01', null], ['11', null], ['0', null], [null, null]];
  for (const [answer, expected] of cases) {
    assert.equal(parseItemMenuAnswer(answer), expected, `answer ${JSON.stringify(answer)}`);
  }
});

test('a missing item\'s menu offers Locate… as 11, after the usual entries', () => {
  assert.match(itemMenuMessage('linux', { missing: true }), /\n10\. Remove\n11\. Locate\u2026\n\nEnter number:$/);
  assert.equal(parseItemMenuAnswer('11', { missing: true }), 11);
  assert.equal(parseItemMenuAnswer('11'), null);
  assert.equal(parseItemMenuAnswer('10', { missing: true }), 10);
});

test('destination answers are trimmed; only 1 and 2 count', () => {
  const cases = [['1', 'desktop'], [' 2 ', 'choose'], ['3', null], ['', null], [null, null], ['desktop', null]];
  for (const [answer, expected] of cases) assert.equal(parseDestinationAnswer(answer), expected);
});
