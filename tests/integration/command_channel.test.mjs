// The command channel as the page in the window `main` meets it: every command it invokes
// is answered, every one but the shell's own channel fetch is refused by the access
// authority, nothing runs, and the window stays open.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  closeAndWait,
  createInstall,
  processGone,
  startAndShow,
  visibleWindowsOf,
} from './lib/harness.mjs';

const refused = (cmd) => ({ cmd, ok: false, error: `Command ${cmd} not allowed by ACL` });

test('the server page is refused window, app and application commands, and the window stays open', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());

  const commands = [
    'plugin:window|close',
    'plugin:app|ui_shell_version',
    'melvora_unregistered_command',
    // Passes the check without any grant; no channel exists, so the answer is an error.
    'plugin:ui-shell-channel|fetch',
  ];
  const env = install.env({ MELVORA_STANDIN_INVOKE: JSON.stringify(commands) });
  const { shell, window, server } = await startAndShow(install, { env });

  const report = await install.waitForRecord(
    (r) => r.kind === 'request' && r.pid === server.pid && r.url.startsWith('/__standin/answers?'),
    { what: 'the page reporting the answers of its commands' },
  );
  const answers = JSON.parse(new URL(report.url, 'http://127.0.0.1/').searchParams.get('json'));
  assert.deepEqual(answers, [
    refused('plugin:window|close'),
    refused('plugin:app|ui_shell_version'),
    // A remote page: the application command is checked and refused, not "not found".
    refused('melvora_unregistered_command'),
    {
      cmd: 'plugin:ui-shell-channel|fetch',
      ok: false,
      error: 'Unknown channel: no command channel is open',
    },
  ]);

  // The refused close ran nothing: a close would have destroyed the window (and ended the
  // shell) before its answer was sent.
  assert.equal(shell.exitStatus, undefined, `shell ended; stderr:\n${shell.stderr}`);
  assert.deepEqual(await visibleWindowsOf(shell.pid), [window]);
  assert.equal(processGone(server.pid), false);

  const { code } = await closeAndWait(shell, window);
  assert.equal(code, 0);
});
