// A lighting program's view of the desktop program with `--demo --sdk-server`:
// the npm package openrgb-sdk (nobody here wrote it) lists the demo's products
// at protocol versions 1, 3 and 5 as the window shows them.
//
// GD_PROGRAM: the gaming-device to drive (its window off screen).
// Run: node --test demo.test.mjs
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { Client } = require("openrgb-sdk");

const program = process.env.GD_PROGRAM;
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "gd-sdk-demo-"));
// The demo's products as the window's product list orders them.
const kDemo = [["Mouse", 6], ["Keyboard", 5], ["Mouse pad", 7], ["Headset", 8]];

let child = null;
let port = 0;

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once("error", reject);
        probe.listen(0, "127.0.0.1", () => {
            const { port: free } = probe.address();
            probe.close(() => resolve(free));
        });
    });
}

async function connect(version) {
    const client = new Client("gd-demo-test", port, "127.0.0.1", { forceProtocolVersion: version });
    await client.connect(5000);
    return client;
}

// Ends the connection and waits until the server closed its side too.
async function close(client) {
    const closed = new Promise((resolve) => client.once("disconnect", resolve));
    client.disconnect();
    await closed;
}

async function until(what, check, ms = 30000) {
    const end = Date.now() + ms;
    for (;;) {
        try {
            const result = await check();
            if (result)
                return result;
        } catch (error) {
            if (Date.now() > end)
                throw error;
        }
        if (Date.now() > end)
            assert.fail("timed out waiting for " + what);
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
}

async function names(client) {
    const count = await client.getControllerCount();
    const devices = [];
    for (let i = 0; i < count; i++)
        devices.push(await client.getControllerData(i));
    return devices;
}

before(async () => {
    assert.ok(program, "GD_PROGRAM names gaming-device");
    port = await freePort();
    const home = (name) => { const dir = path.join(folder, name); fs.mkdirSync(dir, { mode: 0o700 }); return dir; };
    const env = { ...process.env, QT_QPA_PLATFORM: "offscreen", XDG_DATA_HOME: home("data"),
                  XDG_CONFIG_HOME: home("config"), XDG_RUNTIME_DIR: home("run") };
    delete env.DBUS_SESSION_BUS_ADDRESS;
    child = spawn(program, ["--demo", `--sdk-server=${port}`], { env, stdio: ["ignore", "ignore", "pipe"] });
    let errors = "";
    child.stderr.on("data", (chunk) => { errors += chunk; });
    child.once("exit", (code) => { if (child) assert.fail(`gaming-device ended (${code}): ${errors}`); });
    // Every product is listed once it is set up.
    await until("the demo's products", async () => {
        const client = await connect(5);
        try {
            return (await names(client)).length >= kDemo.length;
        } finally {
            await close(client);
        }
    });
});

after(async () => {
    if (!child)
        return;
    const running = child;
    child = null;
    const ended = new Promise((resolve) => running.once("exit", resolve));
    running.kill("SIGTERM");
    await ended;
    fs.rmSync(folder, { recursive: true, force: true });
});

for (const version of [1, 3, 5]) {
    test(`the demo's products at protocol version ${version}`, async () => {
        const client = await connect(version);
        try {
            const devices = await names(client);
            for (const [name, type] of kDemo) {
                const device = devices.find((d) => d.name === name);
                assert.ok(device, `no controller "${name}" in ${devices.map((d) => d.name).join(", ")}`);
                assert.equal(device.type, type, name);
                assert.ok(device.modes.length > 0, `${name} has modes`);
                assert.equal(device.colors.length, device.leds.length, `${name}: a colour per LED`);
            }
            const keyboard = devices.find((d) => d.name === "Keyboard");
            assert.equal(keyboard.zones[0].type, 2, "the keyboard is a matrix");
            assert.ok(keyboard.leds.some((led) => led.name === "Key: Escape"));
        } finally {
            await close(client);
        }
    });
}
