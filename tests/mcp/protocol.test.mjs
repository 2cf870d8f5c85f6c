// dashbridge-mcp's protocol, written to line by line: the revisions it negotiates, the
// JSON-RPC errors for bad input with the server serving on, notifications, batches and
// the end of input.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { closeSync, openSync } from 'node:fs';
import { after, describe, it } from 'node:test';

import { LATEST_PROTOCOL_VERSION, SUPPORTED_PROTOCOL_VERSIONS } from '@modelcontextprotocol/sdk/types.js';

import { LineSession, endAll, initializeRequest, serverPath, toolCall } from './support.mjs';

after(endAll);

describe('the protocol revision', () => {
  for (const revision of SUPPORTED_PROTOCOL_VERSIONS) {
    it(`${revision}, which the SDK knows, is answered with itself`, async () => {
      const session = new LineSession(['--world']);
      const result = await session.initialize(revision);
      assert.equal(result.protocolVersion, revision);
      assert.equal(result.serverInfo.name, 'dashbridge-mcp');
      assert.equal(await session.end(), 0);
    });
  }

  it('one the server does not speak is answered with the newest', async () => {
    const session = new LineSession(['--world']);
    assert.equal((await session.initialize('2099-01-01')).protocolVersion, LATEST_PROTOCOL_VERSION);
    assert.equal(LATEST_PROTOCOL_VERSION, '2025-11-25');
    await session.end();
  });
});

describe('bad input', () => {
  it('each is answered with its JSON-RPC error, and the server serves on', async () => {
    const session = new LineSession(['--world']);
    await session.initialize(LATEST_PROTOCOL_VERSION);
    const cases = [
      ['a malformed message', '{"jsonrpc": "2.0", "id": 1, "method": "ping"', undefined, -32700],
      ['a line of binary', '\u0000\u0001\u00ff', undefined, -32700],
      ['a message that is no object', '"ping"', undefined, -32600],
      ['a request without jsonrpc', { id: 2, method: 'ping' }, 2, -32600],
      ['an unknown method', { jsonrpc: '2.0', id: 3, method: 'prompts/list' }, 3, -32601],
      ['an unknown tool', toolCall('rename_website', {}, 4), 4, -32602],
      ['arguments that are no object', toolCall('observe', 'all', 5), 5, -32602],
      ['a tool call without a name', { jsonrpc: '2.0', id: 6, method: 'tools/call', params: {} }, 6, -32602],
      ['a second initialize', initializeRequest(LATEST_PROTOCOL_VERSION, 7), 7, -32600],
    ];
    for (const [what, message, id, code] of cases) {
      const reply = await session.ask(message);
      assert.equal(reply.jsonrpc, '2.0', what);
      assert.equal(reply.id, id, what);
      assert.equal(reply.error.code, code, what);
      assert.equal(typeof reply.error.message, 'string', what);
      assert.deepEqual(await session.ask({ jsonrpc: '2.0', id: 100, method: 'ping' }),
        { jsonrpc: '2.0', id: 100, result: {} }, `${what}: the server serves on`);
    }

    // Wrong arguments are a tool error in this revision, so that the model sees them.
    const wrong = await session.ask(toolCall('next_page', { times: 3 }, 8));
    assert.equal(wrong.id, 8);
    assert.equal(wrong.result.isError, true);
    assert.equal(JSON.parse(wrong.result.content[0].text).reason, 'action');

    const observed = await session.ask(toolCall('list_websites', {}, 9));
    assert.equal(observed.result.structuredContent.owned.length, 5);
    assert.equal(await session.end(), 0);
    assert.equal(session.stderr, '');
  });

  it('wrong arguments are a protocol error in revisions before 2025-11-25', async () => {
    const session = new LineSession(['--world']);
    await session.initialize('2025-06-18');
    const reply = await session.ask(toolCall('observe', { verbose: true }, 2));
    assert.equal(reply.error.code, -32602);
    // An unreadable id is null there, as in plain JSON-RPC.
    assert.deepEqual(await session.ask('{'), { jsonrpc: '2.0', id: null, error: { code: -32700, message: 'Parse error' } });
    await session.end();
  });
});

describe('notifications', () => {
  it('are never answered, known or not', async () => {
    const session = new LineSession(['--world']);
    await session.initialize(LATEST_PROTOCOL_VERSION);
    const notifications = [
      { jsonrpc: '2.0', method: 'notifications/initialized' },
      { jsonrpc: '2.0', method: 'notifications/cancelled', params: { requestId: 1, reason: 'done' } },
      { jsonrpc: '2.0', method: 'notifications/cancelled', params: { requestId: 'never sent' } },
      { jsonrpc: '2.0', method: 'notifications/roots/list_changed' },
      { jsonrpc: '2.0', method: 'tools/call', params: { name: 'open', arguments: {} } },
    ];
    for (const notification of notifications) {
      const reply = await session.askThenPing(notification);
      assert.equal(reply.result && reply.id >= 1000, true, `${notification.method}: ${JSON.stringify(reply)}`);
    }
    // The tools/call without an id opened nothing.
    const opened = await session.ask(toolCall('open', {}, 2));
    assert.equal(opened.result.structuredContent.opened, true);
    await session.end();
  });
});

describe('batches', () => {
  it('are refused where the revision has none', async () => {
    const session = new LineSession(['--world']);
    await session.initialize(LATEST_PROTOCOL_VERSION);
    const reply = await session.ask([{ jsonrpc: '2.0', id: 2, method: 'ping' }]);
    assert.equal(reply.id, undefined);
    assert.equal(reply.error.code, -32600);
    await session.end();
  });

  it('are answered in 2025-03-26, which has them', async () => {
    const session = new LineSession(['--world']);
    await session.initialize('2025-03-26');
    const reply = await session.ask([
      toolCall('open', {}, 2),
      { jsonrpc: '2.0', method: 'notifications/initialized' },
      toolCall('observe', {}, 3),
      { jsonrpc: '2.0', id: 4, method: 'nothing/here' },
    ]);
    assert.equal(reply.length, 3);
    assert.deepEqual(reply.map((member) => member.id), [2, 3, 4]);
    assert.deepEqual(JSON.parse(reply[0].result.content[0].text), { browser: 'org.example.browser', opened: true });
    assert.deepEqual(JSON.parse(reply[1].result.content[0].text).actions, ['websites']);
    assert.equal(reply[2].error.code, -32601);
    await session.end();
  });
});

describe('the process', () => {
  it('ends with status 0 at the end of input, having written nothing on standard error', async () => {
    const session = new LineSession(['--world']);
    await session.initialize(LATEST_PROTOCOL_VERSION);
    await session.ask(toolCall('list_websites', {}, 2));
    assert.equal(await session.end(), 0);
    assert.equal(session.stderr, '');
  });

  it('ends with status 1 when reading standard input fails, which is no end of input', async () => {
    // A directory opens for reading, but every read of it fails.
    const directory = openSync('/', 'r');
    const server = spawn(serverPath, ['--world'], { stdio: [directory, 'pipe', 'pipe'] });
    closeSync(directory);
    let output = '';
    server.stdout.on('data', (chunk) => { output += chunk; });
    server.stderr.on('data', (chunk) => { output += chunk; });
    const status = await new Promise((resolve) => server.on('close', resolve));
    assert.equal(status, 1);
    assert.equal(output, '');
  });

  it('answers --version and --help on standard output, and refuses other arguments', async () => {
    const version = new LineSession(['--version']);
    assert.equal(await version.exited, 0);
    assert.match(version.lines.join('\n'), /^dashbridge-mcp \d+\.\d+\.\d+$/);
    const help = new LineSession(['--help']);
    assert.equal(await help.exited, 0);
    assert.match(help.lines[0], /^usage: dashbridge-mcp /);
    const wrong = new LineSession(['--world', 'a.json', 'b.json']);
    assert.equal(await wrong.exited, 2);
    assert.match(wrong.stderr, /^usage: dashbridge-mcp [^\n]*\n$/);
  });

  it('refuses a bad world file with one line on standard error and status 2', async () => {
    const session = new LineSession(['--world', '/nonexistent/world.json']);
    assert.equal(await session.exited, 2);
    assert.match(session.stderr, /^dashbridge-mcp: [^\n]*\n$/);
  });
});
