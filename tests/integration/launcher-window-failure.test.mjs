// The window `main` cannot be built: the start-up hook's error ends start-up with status
// 101 and the shell's own report, no window appears, and the server already started is
// left running.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import { createInstall, fatalReportPattern, processGone, startShell, visibleWindowsOf, waitForServer } from './lib/harness.mjs';

test('a webview data folder that cannot be made: "Failed to setup app" and the server keeps running', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());
  // The webview's data folder lives under XDG_STATE_HOME; a file there makes it impossible.
  fs.rmSync(install.xdg.state, { recursive: true, force: true });
  fs.writeFileSync(install.xdg.state, 'a file where a folder belongs\n');

  const shell = startShell(install);
  let windowsSeen = 0;
  const watching = (async () => {
    while (shell.exitStatus === undefined) windowsSeen += (await visibleWindowsOf(shell.pid)).length;
  })();
  const status = await shell.waitForExit();
  await watching;

  assert.deepEqual(status, { code: 101, signal: null }, `stderr:\n${shell.stderr}`);
  assert.match(shell.stderr, fatalReportPattern('Failed to setup app'));
  assert.match(shell.stderr, /\nFailed to setup app: .*Not a directory/);
  // Reported once only.
  assert.equal(shell.stderr.match(/failed at /g).length, 1, shell.stderr);
  assert.equal(windowsSeen, 0, 'no window was shown');

  const server = await waitForServer(install, shell);
  assert.equal(processGone(server.pid), false, 'the server is left running');
});
