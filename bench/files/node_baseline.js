// SPDX-License-Identifier: MIT
// The same work as the editor's load and save, done by node: JSON.parse of
// every file, then JSON.stringify(x, null, 4) and a write of each.
// Usage: node node_baseline.js REPEATS FILE...
// Prints, once per repeat, the wall time (`load_ms`, `save_ms`) and the CPU
// time (`load_cpu_ms`, `save_cpu_ms`) of each part; then `save_fsync_ms`,
// the same writes again, each file flushed to disk (fsync) before the next,
// as a save over the originals does.
'use strict';
const fs = require('fs');

const repeats = Number(process.argv[2]);
const files = process.argv.slice(3);

for (let r = 0; r < repeats; ++r) {
    const c0 = process.cpuUsage();
    const t0 = process.hrtime.bigint();
    const contents = files.map((f) => JSON.parse(fs.readFileSync(f, 'utf8')));
    const t1 = process.hrtime.bigint();
    const c1 = process.cpuUsage(c0);
    contents.forEach((c, i) => fs.writeFileSync(files[i] + '.node.json', JSON.stringify(c, null, 4)));
    const t2 = process.hrtime.bigint();
    const c2 = process.cpuUsage(c0);
    console.log(`load_ms: ${Number(t1 - t0) / 1e6}`);
    console.log(`save_ms: ${Number(t2 - t1) / 1e6}`);
    console.log(`load_cpu_ms: ${(c1.user + c1.system) / 1e3}`);
    console.log(`save_cpu_ms: ${(c2.user + c2.system - c1.user - c1.system) / 1e3}`);
    const t3 = process.hrtime.bigint();
    contents.forEach((c, i) => {
        const fd = fs.openSync(files[i] + '.node.json', 'w');
        fs.writeSync(fd, JSON.stringify(c, null, 4));
        fs.fsyncSync(fd);
        fs.closeSync(fd);
    });
    const t4 = process.hrtime.bigint();
    console.log(`save_fsync_ms: ${Number(t4 - t3) / 1e6}`);
}
