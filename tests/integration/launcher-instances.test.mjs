// Nothing stops a second instance: it runs its own server on another port, with the same
// data folder and the same log file, which it empties.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import {
  closeAndWait,
  createInstall,
  environObject,
  processGone,
  startAndShow,
  waitFor,
  windowInfo,
} from './lib/harness.mjs';

const logMentions = (install, pid) =>
  fs.readFileSync(install.logFile, 'utf8').includes(`starting, pid ${pid},`);

test('a second instance gets another port, the same data folder, and empties the shared log', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());

  const first = await startAndShow(install);
  await waitFor(() => logMentions(install, first.server.pid), { what: "the first server's log" });
  // The log is created private to its owner: the temporary folder is shared between users.
  assert.equal(fs.lstatSync(install.logFile).mode & 0o777, 0o600);

  const second = await startAndShow(install);
  await waitFor(() => logMentions(install, second.server.pid), { what: "the second server's log" });
  assert.equal(logMentions(install, first.server.pid), false, 'the first run\'s lines are gone');

  const [env1, env2] = [first.server, second.server].map((s) => environObject(s.environ));
  assert.notEqual(env1.PORT, env2.PORT);
  assert.equal(env1.DATA_DIR, install.dataDir);
  assert.equal(env2.DATA_DIR, install.dataDir);
  assert.notEqual(first.window, second.window);
  assert.equal((await windowInfo(second.window)).title, 'Melvora');

  // Closing one window ends that instance and its server only.
  assert.deepEqual(await closeAndWait(second.shell, second.window), { code: 0, signal: null });
  await waitFor(() => processGone(second.server.pid), { timeoutMs: 5000, what: 'server 2 to end' });
  assert.equal(processGone(first.server.pid), false, 'the first server still runs');
  assert.equal(first.shell.exitStatus, undefined, 'the first shell still runs');

  assert.deepEqual(await closeAndWait(first.shell, first.window), { code: 0, signal: null });
  await waitFor(() => processGone(first.server.pid), { timeoutMs: 5000, what: 'server 1 to end' });
});
