// What the harness and every driver share: bounded waits, the stand-in's record file and a
// started shell's output and exit. Nothing here depends on the system under test.
import fs from 'node:fs';

/**
 * Polls `condition` (sync or async) until it returns a truthy value, which is returned.
 * Fails after `timeoutMs`, naming `what` and the last value or error seen.
 */
export async function waitFor(condition, { timeoutMs = 20000, intervalMs = 50, what } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await condition();
      if (last) return last;
    } catch (err) {
      last = err;
    }
    if (Date.now() >= deadline) {
      const detail = last instanceof Error ? last.message : JSON.stringify(last);
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what ?? 'a condition'}` +
                      ` (last seen: ${detail})`);
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}

/** The stand-in's record in `file` so far: one object per line (kind, pid, time, ...). */
export function readRecords(file) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch {
    return [];
  }
  const records = [];
  for (const line of text.split('\n')) {
    if (!line) continue;
    try {
      records.push(JSON.parse(line));
    } catch {
      // A line still being written; the next read gets it whole.
    }
  }
  return records;
}

/**
 * Gives `install` its readers of the stand-in's record (install.recordFile): records(), the
 * lines so far, and waitForRecord(predicate, { timeoutMs, what }), the first matching line.
 */
export function addRecordReaders(install, { timeoutMs: defaultTimeoutMs }) {
  install.records = () => readRecords(install.recordFile);
  install.waitForRecord = (
    predicate,
    { timeoutMs = defaultTimeoutMs, what = 'a stand-in record' } = {},
  ) => waitFor(() => install.records().find(predicate), { timeoutMs, what });
}

/**
 * The environment `base` with this run's values of `displayVariables` added, then the
 * entries of `extra`: each overrides, and one whose value is undefined removes the name.
 */
export function environmentWith(base, displayVariables, extra) {
  const env = { ...base };
  for (const name of displayVariables) {
    if (process.env[name] !== undefined) env[name] = process.env[name];
  }
  for (const [name, value] of Object.entries(extra)) {
    if (value === undefined) delete env[name];
    else env[name] = value;
  }
  return env;
}

/**
 * Follows a started shell: returns { child, pid, startedAt, stdout, stderr, exitStatus,
 * exited, waitForExit(timeoutMs) }. `exitStatus` is undefined until the shell has ended.
 * By default the child's standard output and error are pipes, and the shell has ended once
 * the process has exited and both pipes are read to their end. With `output`, a function
 * that returns { stdout, stderr } as far as they are written, the shell has ended when the
 * process has exited, and stdout and stderr are read from `output`.
 */
export function followShell(child, { output } = {}) {
  const shell = {
    child,
    pid: child.pid,
    startedAt: Date.now(),
    stdout: '',
    stderr: '',
    exitStatus: undefined,
  };
  if (output) {
    Object.defineProperty(shell, 'stdout', { get: () => output().stdout });
    Object.defineProperty(shell, 'stderr', { get: () => output().stderr });
  } else {
    child.stdout.setEncoding('utf8').on('data', (chunk) => (shell.stdout += chunk));
    child.stderr.setEncoding('utf8').on('data', (chunk) => (shell.stderr += chunk));
  }
  shell.exited = new Promise((resolve, reject) => {
    child.on('error', reject);
    // 'close' rather than 'exit' for pipes: by then both are read to their end.
    child.on(output ? 'exit' : 'close', (code, signal) => {
      shell.exitStatus = { code, signal };
      resolve(shell.exitStatus);
    });
  });
  /** Waits for the shell to end; resolves to { code, signal }. */
  shell.waitForExit = async (timeoutMs = 30000) => {
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => {
        reject(new Error(`shell (pid ${shell.pid}) still running after ${timeoutMs} ms;` +
                         ` stderr so far:\n${shell.stderr}`));
      }, timeoutMs);
    });
    try {
      return await Promise.race([shell.exited, timeout]);
    } finally {
      clearTimeout(timer);
    }
  };
  return shell;
}
