// A PulseAudio server of our own with a null sink, the sound output of the
// browser under test: Firefox keeps an AudioContext suspended without one,
// and WebKit's GStreamer would look for whatever output the machine has. It
// needs no D-Bus, no session and no configuration: every module it loads is
// named here, its socket is in a folder of its own, and as root it runs as
// root's own server (not --system's).
import { join } from 'node:path';
import { existsSync } from 'node:fs';
import { start, stop, tempFolder, until } from './processes.mjs';

export async function startPulse() {
  const folder = tempFolder('pulse');
  const socket = join(folder, 'socket');
  const child = await start('pulseaudio', [
    '-n', '--daemonize=no', '--exit-idle-time=-1', '--disable-shm=yes', '--use-pid-file=no',
    '--log-level=error', '-L', 'module-null-sink sink_name=zunk',
    '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  ], { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, XDG_CONFIG_HOME: folder } });
  await until(() => existsSync(socket), 'PulseAudio\'s socket');
  return { server: `unix:${socket}`, stop: () => stop(child) };
}

// A browser with no sound output at all: a PulseAudio server that is not
// there (and, named, is not started for it either); a test's machine has no
// ALSA device.
export function noPulse() {
  return { server: `unix:${join(tempFolder('no-pulse'), 'none')}`, stop: async () => {} };
}
