// The processes and folders a browser driver starts for a test: each process
// in a group of its own, so that ending the group ends whatever it started
// too (a browser's content processes, a MiniBrowser its driver left behind
// after a crash); all of them ended and the folders removed when the test
// ends, however it ends.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const groups = new Set();
const folders = new Set();

function endGroup(child) {
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    // Already gone.
  }
}

function cleanUp() {
  for (const child of groups) endGroup(child);
  groups.clear();
  for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  folders.clear();
}

process.on('exit', cleanUp);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => process.exit(130));
}

// The process groups and folders still held, for a test of the cleaning up.
export function held() {
  return { groups: [...groups].map((child) => child.pid), folders: [...folders] };
}

// A folder of its own, removed at the end.
export function tempFolder(kind) {
  const folder = mkdtempSync(join(tmpdir(), `zunk-${kind}-`));
  folders.add(folder);
  return folder;
}

// Starts `command` in a process group of its own; resolves once it runs.
export async function start(command, args, options = {}) {
  const child = spawn(command, args, { stdio: 'ignore', ...options, detached: true });
  groups.add(child);
  child.once('exit', () => groups.delete(child));
  await new Promise((resolve, reject) => {
    child.once('error', (error) => reject(new Error(
        `zunk: cannot start ${command} (${error.code ?? error.message}): install it (scripts/install-deps)`)));
    child.once('spawn', resolve);
  });
  return child;
}

// Ends `child`'s group: at once, or after `graceMs` if it has not gone.
export async function stop(child, graceMs = 0) {
  if (child.exitCode !== null || child.signalCode !== null) {
    endGroup(child);
    return;
  }
  const gone = new Promise((resolve) => child.once('exit', resolve));
  const timer = setTimeout(() => endGroup(child), graceMs);
  await gone;
  clearTimeout(timer);
  endGroup(child);  // what it left running
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `read` until it returns something, for at most `timeout` ms.
export async function until(read, what, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await read();
    if (value) return value;
    if (Date.now() >= end) throw new Error(`zunk: ${what} did not come within ${timeout} ms`);
    await sleep(50);
  }
}
