// Child processes of a test: started, waited for by what they print, and
// ended when the test is done.
import { spawn } from 'node:child_process';
import net from 'node:net';

// A port on 127.0.0.1 that nothing listens on right now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Starts a program and resolves once a line of its output matches `ready`.
// The output is kept for the message when it never does.
export function start(command, args, { ready, timeoutMs = 10000, env } = {}) {
  const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } });
  let output = '';
  let stdout = '';
  const stopped = new Promise((resolve) => child.once('exit', resolve));
  const started = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${command} not ready in ${timeoutMs} ms:\n${output}`)), timeoutMs);
    const look = (chunk) => {
      output += chunk;
      if (!ready || ready.test(output)) {
        clearTimeout(timer);
        resolve();
      }
    };
    child.stdout.setEncoding('utf8').on('data', (chunk) => {
      stdout += chunk;
      look(chunk);
    });
    child.stderr.setEncoding('utf8').on('data', look);
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`${command} ended (${code ?? signal}) before it was ready:\n${output}`));
    });
    if (!ready) resolve();
  });
  return {
    child,
    started,
    output: () => output,
    stdout: () => stdout,
    // Asks the program to end; one still running after graceMs is killed,
    // so that a test always leaves nothing behind.
    async stop(signal = 'SIGTERM', graceMs = 5000) {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill(signal);
      const timer = setTimeout(() => {
        console.log(`${command} still running ${graceMs} ms after ${signal}: killed`);
        child.kill('SIGKILL');
      }, graceMs);
      await stopped;
      clearTimeout(timer);
    },
  };
}

// Polls check() until it returns a truthy value or the time is up; for
// conditions that come from another process, which sends no event here.
export async function eventually(check, { timeoutMs = 5000, intervalMs = 25, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`${what} not met within ${timeoutMs} ms (last: ${last instanceof Error ? last.message : JSON.stringify(last)})`);
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}
