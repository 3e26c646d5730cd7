// A server that never listens: the shell waits its full 60 seconds, then opens the window
// on the server's address all the same.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  anyFatalReport,
  closeAndWait,
  createInstall,
  processGone,
  startShell,
  waitFor,
  waitForServer,
  waitForWindow,
  windowInfo,
} from './lib/harness.mjs';

test('a server that never listens: the window opens after about 60 seconds', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());
  const shell = startShell(install, { env: install.env({ MELVORA_STANDIN_NEVER_LISTEN: '1' }) });
  const server = await waitForServer(install, shell);

  const window = await waitForWindow(shell, { timeoutMs: 120000 });
  // The wait began just before the server's first line was recorded, and ends 60 s after
  // it began, plus at most one attempt, one pause and building the window.
  const waited = shell.windowSeenAt - server.time;
  assert.ok(waited >= 59000, `window seen ${waited} ms after the server started`);
  assert.ok(waited < 75000, `window seen ${waited} ms after the server started`);
  assert.equal((await windowInfo(window)).title, 'Melvora');
  assert.deepEqual(install.records().filter((r) => r.kind === 'request'), []);

  assert.deepEqual(await closeAndWait(shell, window), { code: 0, signal: null });
  await waitFor(() => processGone(server.pid), { timeoutMs: 5000, what: 'the server to end' });
  assert.doesNotMatch(shell.stderr, anyFatalReport);
});
