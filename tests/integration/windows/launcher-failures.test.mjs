// Start-up failures of Melvora.exe that can be provoked from outside: each ends the shell
// with status 101 and its exact report on standard error (which reaches a caller that
// gives the windowed program one), shows no window and starts no server.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import { fatalReportPattern } from '../lib/harness.mjs';
import { createInstall, startShell, visibleWindowsOf } from '../lib/wine.mjs';

const cases = [
  {
    name: 'node.exe is missing',
    install: { node: 'missing' },
    message: 'failed to launch the bundled Melvora server',
    // The system's file-not-found (or path-not-found) error.
    error: /\(os error [23]\)$/,
    // The data folder and the emptied log come before the start and stay.
    leftBehind: (install) => [install.dataDir, install.logFile],
  },
  {
    name: 'a file stands where the data folder should be',
    prepare: (install) => fs.writeFileSync(install.dataDir, 'a file where a folder belongs\n'),
    message: 'failed to create app data directory',
    // The system's already-exists error: a file holds the name.
    error: /\(os error 183\)$/,
    notLeftBehind: (install) => [install.logFile],
  },
];

for (const c of cases) {
  test(`${c.name}: status 101 with "${c.message}"`, async (t) => {
    const install = await createInstall(c.install);
    t.after(() => install.cleanup());
    c.prepare?.(install);

    const shell = startShell(install);
    // Watch for a window of Melvora.exe for as long as it lives.
    let windowsSeen = 0;
    const watching = (async () => {
      while (shell.exitStatus === undefined) {
        const own = shell.hostProcess();
        if (own) windowsSeen += (await visibleWindowsOf(own.pid)).length;
        await new Promise((resolve) => setImmediate(resolve));
      }
    })();
    const status = await shell.waitForExit(60000);
    await watching;

    assert.deepEqual(status, { code: 101, signal: null }, `stderr:\n${shell.stderr}`);
    assert.match(shell.stderr, fatalReportPattern(c.message));
    const line = shell.stderr.split('\n').find((l) => l.startsWith(`${c.message}: `));
    assert.ok(line, `"${c.message}: " and the system's error, in:\n${shell.stderr}`);
    if (c.error) assert.match(line, c.error);
    assert.equal(windowsSeen, 0, 'no window was shown');
    assert.deepEqual(install.records().filter((r) => r.kind === 'start'), [], 'no server ran');
    for (const p of c.leftBehind?.(install) ?? []) assert.ok(fs.existsSync(p), `${p} exists`);
    for (const p of c.notLeftBehind?.(install) ?? []) {
      assert.equal(fs.existsSync(p), false, `${p} was not created`);
    }
  });
}
