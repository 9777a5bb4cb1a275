// The CPU time of a browser and every process it started, from /proc
// (utime + stime), in all and by the kind of process (Chromium's --type, or
// the process's name: Firefox's "Isolated Web Co", WebKit's "WebKitWebProces").
import { execFileSync } from 'node:child_process';
import { readFile, readdir } from 'node:fs/promises';

// /proc's times are in clock ticks.
const ticksPerSecond = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// CPU seconds of `root` and every process below it, in all and by the kind
// of process.
export async function cpuSeconds(root) {
  const parents = new Map();
  const times = new Map();
  const names = new Map();
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      names.set(Number(name), stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')));
      parents.set(Number(name), Number(fields[1]));
      times.set(Number(name), (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    } catch {
      // The process has gone.
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === root) return true;
    return false;
  };
  let total = 0;
  const kinds = {};
  for (const [pid, t] of times) {
    if (!inTree(pid)) continue;
    total += t;
    let kind = pid === root ? 'browser' : names.get(pid);
    try {
      const command = await readFile(`/proc/${pid}/cmdline`, 'utf8');
      kind = /--type=([a-z-]+)/.exec(command)?.[1] ?? kind;
      if (kind === 'utility') kind = /--utility-sub-type=([\w.]+)/.exec(command)?.[1] ?? kind;
    } catch {
      // The process has gone.
    }
    kinds[kind] = (kinds[kind] ?? 0) + t;
  }
  return { total, kinds };
}

// The share of a core between two readings of cpuSeconds, `wall` seconds
// apart: in all, and by kind ("renderer 10.9 %, gpu-process 5.7 %, ...").
export function cpuShares(before, after, wall) {
  const share = (a, b) => `${((a - b) / wall * 100).toFixed(1)} %`;
  const kinds = Object.keys(after.kinds)
    .map((kind) => `${kind} ${share(after.kinds[kind], before.kinds[kind] ?? 0)}`);
  return { total: share(after.total, before.total), kinds: kinds.join(', ') };
}
