// Conditions the launcher lives with, without a message: a log file it cannot open, and a
// server that is slow to listen.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import {
  anyFatalReport,
  closeAndWait,
  createInstall,
  startAndShow,
  startShell,
  visibleWindowsOf,
  waitForServer,
  waitForWindow,
  windowInfo,
} from './lib/harness.mjs';

const runningAsRoot = process.getuid() === 0;

// Each case leaves the log path unusable and returns a check that what lies there is intact.
const unusableLogs = [
  {
    name: 'a symbolic link to another file stands at the log path',
    prepare: (install) => {
      const victim = path.join(install.root, 'someone-elses-file');
      fs.writeFileSync(victim, 'not to be overwritten\n', { mode: 0o644 });
      fs.symlinkSync(victim, install.logFile);
      return () => {
        assert.equal(fs.readFileSync(victim, 'utf8'), 'not to be overwritten\n');
        assert.equal(fs.statSync(victim).mode & 0o777, 0o644);
      };
    },
  },
  {
    name: 'a dangling symbolic link stands at the log path',
    prepare: (install) => {
      const victim = path.join(install.root, 'must-not-be-created');
      fs.symlinkSync(victim, install.logFile);
      return () => assert.equal(fs.existsSync(victim), false, 'link target not created');
    },
  },
  {
    // Opening a pipe for writing waits for a reader, for ever if none comes.
    name: 'a named pipe stands at the log path',
    prepare: (install) => {
      execFileSync('mkfifo', ['-m', '0600', install.logFile]);
      return () => assert.ok(fs.lstatSync(install.logFile).isFIFO(), 'the pipe is left in place');
    },
  },
  {
    name: 'a hard link to another file of the same user stands at the log path',
    prepare: (install) => {
      const victim = path.join(install.root, 'same-users-other-file');
      fs.writeFileSync(victim, 'not to be emptied\n', { mode: 0o644 });
      fs.linkSync(victim, install.logFile);
      return () => {
        assert.equal(fs.readFileSync(victim, 'utf8'), 'not to be emptied\n');
        assert.equal(fs.statSync(victim).mode & 0o777, 0o644);
      };
    },
  },
  {
    name: 'a folder stands at the log path',
    prepare: (install) => {
      fs.mkdirSync(install.logFile);
      return () => assert.deepEqual(fs.readdirSync(install.logFile), []);
    },
  },
  {
    name: 'the temporary folder does not exist',
    env: (install) => ({ TMPDIR: path.join(install.root, 'no-such-folder') }),
    prepare: (install) => () =>
      assert.equal(fs.existsSync(path.join(install.root, 'no-such-folder')), false),
  },
  {
    name: 'the temporary folder is not writable',
    skip: runningAsRoot && 'root may write anywhere',
    prepare: (install) => {
      fs.chmodSync(install.tmpDir, 0o555);
      return () => assert.deepEqual(fs.readdirSync(install.tmpDir), []);
    },
  },
];

for (const c of unusableLogs) {
  test(`${c.name}: the server runs with its output discarded, no message`, { skip: c.skip }, async (t) => {
    const install = await createInstall({ node: 'probe' });
    t.after(() => install.cleanup());
    const intact = c.prepare(install);

    const { shell, window, server } = await startAndShow(install, {
      env: install.env(c.env?.(install)),
    });
    const exec = install.records().find((r) => r.kind === 'exec' && r.pid === server.pid);
    assert.deepEqual(exec.fds, [
      { fd: 0, target: '/dev/null' },
      { fd: 1, target: '/dev/null' },
      { fd: 2, target: '/dev/null' },
    ]);
    intact();
    assert.equal((await windowInfo(window)).title, 'Melvora');
    assert.deepEqual(await closeAndWait(shell, window), { code: 0, signal: null });
    assert.doesNotMatch(shell.stderr, anyFatalReport);
  });
}

test('a server slow to listen: the window opens only once it listens, on its page', async (t) => {
  const install = await createInstall();
  t.after(() => install.cleanup());
  const shell = startShell(install, {
    env: install.env({ MELVORA_STANDIN_LISTEN_DELAY_MS: '3000' }),
  });
  const server = await waitForServer(install, shell);

  // Until the server listens, the shell shows nothing.
  const listening = () =>
    install.records().find((r) => r.kind === 'listening' && r.pid === server.pid);
  while (!listening()) {
    assert.deepEqual(await visibleWindowsOf(shell.pid), [], 'no window before the server listens');
    assert.equal(shell.exitStatus, undefined, `shell ended early; stderr:\n${shell.stderr}`);
    assert.ok(Date.now() - shell.startedAt < 30000, 'the server never listened');
  }
  const window = await waitForWindow(shell);
  assert.ok(shell.windowSeenAt >= listening().time, 'window seen after the server listened');
  await install.waitForRecord((r) => r.kind === 'request' && r.pid === server.pid && r.url === '/');

  assert.deepEqual(await closeAndWait(shell, window), { code: 0, signal: null });
  assert.doesNotMatch(shell.stderr, anyFatalReport);
});
