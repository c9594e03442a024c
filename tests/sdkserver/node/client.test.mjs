// A lighting program's view of `gaming-device-cli serve`: the npm package
// openrgb-sdk (nobody here wrote it) lists the emulated products and changes
// their lighting; every case ends on the emulator's memory or on what the
// client reads back.
//
// GD_CLI: the gaming-device-cli to drive. Run: node --test client.test.mjs
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { Client } = require("openrgb-sdk");

const cli = process.env.GD_CLI;
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "gd-sdk-client-"));
const state = path.join(folder, "state.json");
const control = path.join(folder, "control.sock");
const data = path.join(folder, "data");
const products = "mouse,keyboard,mousepad";

// The device codes of breathing on the mouse and of the keyboard's custom effect.
const kMouseBreathing = 0;
// Breathing's place in the mouse pad's effect list.
const kPadBreathing = 2;
const kKeyboardCustom = 20;

let server = null;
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

async function startServer() {
    port = await freePort();
    const child = spawn(cli, ["--simulate", products, "--sim-state", state, "--sim-control", control, "--data-root", data,
                              "serve", "--port", String(port)], { stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    let errors = "";
    child.stderr.on("data", (chunk) => { errors += chunk; });
    await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error("serve did not start: " + errors)), 20000);
        child.stdout.on("data", (chunk) => {
            output += chunk;
            if (output.includes(`port ${port}`)) {
                clearTimeout(timer);
                resolve();
            }
        });
        child.once("exit", (code) => reject(new Error(`serve ended (${code}): ${errors}`)));
    });
    server = child;
}

// SIGTERM; the emulator's memory is in the state file once the program ended.
async function stopServer() {
    if (!server)
        return;
    const child = server;
    server = null;
    const ended = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
    child.kill("SIGTERM");
    const { code } = await ended;
    assert.equal(code, 0, "serve ends cleanly on SIGTERM");
}

async function connect(version = 5) {
    const client = new Client("gd-test", port, "127.0.0.1", { forceProtocolVersion: version });
    await client.connect(5000);
    return client;
}

// Ends the connection and waits until the server closed its side too.
async function close(client) {
    const closed = new Promise((resolve) => client.once("disconnect", resolve));
    client.disconnect();
    await closed;
}

async function until(what, check, ms = 10000) {
    const end = Date.now() + ms;
    for (;;) {
        const result = await check();
        if (result)
            return result;
        if (Date.now() > end)
            assert.fail("timed out waiting for " + what);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

async function controllerNamed(client, name) {
    const count = await client.getControllerCount();
    for (let i = 0; i < count; i++) {
        const device = await client.getControllerData(i);
        if (device.name === name)
            return device;
    }
    assert.fail(`no controller "${name}"`);
}

// The first bytes of the product's parameter memory: profile, effect,
// brightness, speed, direction, multi-colour, red, green, blue.
// The LightInfo of the kind's profile file.
function profileLight(folder) {
    const dir = path.join(data, folder);
    const file = fs.readdirSync(dir).find((name) => name.endsWith(".Json"));
    return JSON.parse(fs.readFileSync(path.join(dir, file), "utf8")).Device[0].LightInfo;
}

function parameters(target) {
    const out = execFileSync(cli, ["--simulate", products, "--sim-state", state, "raw", target, "CMD_READ_PARAMS", "9", "0"],
                             { encoding: "utf8" });
    const line = out.split("\n").find((l) => l.startsWith("data "));
    assert.ok(line, out);
    const bytes = Buffer.from(line.slice(5).trim(), "hex");
    return { effect: bytes[1], brightness: bytes[2], speed: bytes[3], multi: bytes[5], rgb: [bytes[6], bytes[7], bytes[8]] };
}

before(async () => {
    assert.ok(cli, "GD_CLI names gaming-device-cli");
    await startServer();
    // Products are listed once they are set up.
    const client = await connect();
    try {
        await until("the products", async () => (await client.getControllerCount()) === 3);
    } finally {
        await close(client);
    }
});

after(async () => {
    await stopServer();
    fs.rmSync(folder, { recursive: true, force: true });
});

for (const version of [1, 3, 5]) {
    test(`lists the products at version ${version}`, async () => {
        const client = await connect(version);
        try {
            assert.equal(client.protocolVersion, version);
            assert.equal(await client.getControllerCount(), 3);
            const devices = [];
            for (let i = 0; i < 3; i++)
                devices.push(await client.getControllerData(i));
            assert.deepEqual(devices.map((d) => d.name), ["Mouse", "Keyboard", "Mouse pad"]);
            assert.deepEqual(devices.map((d) => d.type), [6, 5, 7]);

            const keyboard = devices[1];
            const breathing = keyboard.modes.find((m) => m.name === "Breathing");
            assert.ok(breathing, "the keyboard has breathing");
            for (const flag of ["speed", "modeSpecificColor", "randomColor"])
                assert.ok(breathing.flagList.includes(flag), flag);
            assert.equal(breathing.flagList.includes("brightness"), true);
            if (version >= 3)
                assert.equal(breathing.brightnessMax, 4);
            assert.ok(keyboard.modes.some((m) => m.flagList.includes("perLedColor")), "a per-key mode");

            const zone = keyboard.zones[0];
            assert.equal(zone.type, 2, "a matrix zone");
            assert.equal(zone.matrix.height, 6);
            assert.equal(zone.matrix.width, 23);
            assert.equal(keyboard.leds.length, zone.ledsCount);
            const names = keyboard.leds.map((l) => l.name);
            for (const key of ["Key: Escape", "Key: A", "Key: Space", "Key: Left Control"])
                assert.ok(names.includes(key), key);
            assert.ok(zone.matrix.keys[0].includes(names.indexOf("Key: Escape")), "Escape in the top row");
            assert.ok(zone.matrix.keys[5].includes(names.indexOf("Key: Space")), "Space in the bottom row");
            assert.equal(keyboard.colors.length, keyboard.leds.length);
        } finally {
            await close(client);
        }
    });
}

test("a mode change reaches the product and the client sees it", async () => {
    const client = await connect();
    try {
        // The mouse pad's is saved (SAVEMODE), the others' only shown.
        for (const name of ["Keyboard", "Mouse", "Mouse pad"]) {
            const device = await controllerNamed(client, name);
            const mode = { name: "Breathing", speed: 3, brightness: 2, colors: [{ red: 255, green: 0, blue: 0 }],
                           colorMode: 2 };
            if (name === "Mouse pad")
                await client.saveMode(device.deviceId, mode);
            else
                await client.updateMode(device.deviceId, mode);
            await until(`${name} breathing red`, async () => {
                const now = await client.getControllerData(device.deviceId);
                const mode = now.modes[now.activeMode];
                return mode.name === "Breathing" && mode.colors[0].red === 255 && mode.colors[0].green === 0
                       && mode.speed === 3 && mode.brightness === 2;
            });
        }
    } finally {
        await close(client);
    }
});

test("a product plugged in is announced and listed", async () => {
    const client = await connect();
    try {
        const announced = new Promise((resolve) => client.once("deviceListUpdated", resolve));
        // This client passes a packet without data on only while it waits for
        // an answer: keep one waiting (for the announcement itself).
        client.readMessage(100).catch(() => {});
        execFileSync(cli, ["sim", "plug", "headset", "--wait", "5000", "--sim-control", control]);
        await announced;
        assert.equal(await client.getControllerCount(), 4);
        assert.equal((await controllerNamed(client, "Headset")).type, 8);
    } finally {
        await close(client);
    }
});

test("per-key colours reach the keyboard", async () => {
    const client = await connect();
    let keyboard;
    let sent;
    try {
        keyboard = await controllerNamed(client, "Keyboard");
        client.setCustomMode(keyboard.deviceId);
        sent = keyboard.leds.map((_, i) => ({ red: i, green: 255 - i, blue: 7 }));
        client.updateLeds(keyboard.deviceId, sent);
        await until("the keyboard's colours", async () => {
            const now = await client.getControllerData(keyboard.deviceId);
            return now.modes[now.activeMode].flagList.includes("perLedColor")
                   && now.colors.every((c, i) => c.red === sent[i].red && c.green === sent[i].green && c.blue === sent[i].blue);
        });
    } finally {
        await close(client);
    }
    await stopServer();

    // The emulator's memory: breathing red on the mouse, the custom effect and the colours on the keyboard.
    const mouse = parameters("mouse");
    assert.equal(mouse.effect, kMouseBreathing);
    assert.deepEqual(mouse.rgb, [255, 0, 0]);
    // The products keep the speed reversed (4 - speed).
    assert.deepEqual([mouse.multi, mouse.speed, mouse.brightness], [0, 4 - 3, 2]);
    assert.equal(parameters("keyboard").effect, kKeyboardCustom);

    // The profile files: the mouse's keeps the lighting it had, the mouse pad's holds the saved mode.
    const mouseProfile = profileLight("mouse");
    assert.deepEqual([mouseProfile.SelectItem, mouseProfile.MultiColor, mouseProfile.Speed, mouseProfile.Light],
                     [0, 1, 2, 4]);
    const padProfile = profileLight("MousePad");
    assert.deepEqual([padProfile.SelectItem, padProfile.Red, padProfile.Green, padProfile.Blue, padProfile.MultiColor,
                      padProfile.Speed, padProfile.Light], [kPadBreathing, 255, 0, 0, 0, 3, 2]);

    const memory = JSON.parse(fs.readFileSync(state, "utf8")).memories.keyboard;
    const ledmap = Buffer.from(memory.ledmap, "hex");
    const colours = Buffer.from(memory.keyColors, "hex");
    keyboard.leds.forEach((led, i) => {
        const at = ledmap[led.value] * 3;
        assert.deepEqual([...colours.subarray(at, at + 3)], [sent[i].red, sent[i].green, sent[i].blue], led.name);
    });
});
