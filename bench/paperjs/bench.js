// Times paper.js's unite, subtract and intersect on the operands that
// lumetra-bench-boolean-inputs printed, and sets them beside Lumetra's
// figures from lumetra-bench's JSON output.
//   node bench.js INPUTS.tsv LUMETRA.json
'use strict';

const fs = require('fs');
const paper = require('paper/dist/paper-core.js');

const [inputsFile, lumetraFile] = process.argv.slice(2);
paper.setup(new paper.Size(1, 1));

const operations = [
    ['union', (a, b) => a.unite(b, { insert: false })],
    ['subtract', (a, b) => a.subtract(b, { insert: false })],
    ['intersect', (a, b) => a.intersect(b, { insert: false })],
];

// Mean milliseconds per call over at least half a second of calls, after
// a third of a second of calls that let the JIT settle.
function time(run) {
    const elapsedSince = (start) => Number(process.hrtime.bigint() - start);
    const warmUp = process.hrtime.bigint();
    while (elapsedSince(warmUp) < 0.3e9)
        run();
    let calls = 0;
    const start = process.hrtime.bigint();
    while (elapsedSince(start) < 0.5e9 || calls < 3) {
        run();
        ++calls;
    }
    return elapsedSince(start) / calls / 1e6;
}

function operand(pathData) {
    return new paper.CompoundPath({ pathData, fillRule: 'evenodd', insert: false });
}

const lumetra = new Map();
for (const run of JSON.parse(fs.readFileSync(lumetraFile, 'utf8')).benchmarks) {
    if (run.run_type === 'iteration' || run.run_type === undefined)
        lumetra.set(run.label, run.real_time);
}

console.log(['operands', 'operation', 'lumetra ms', 'paper.js ms', 'paper.js / lumetra'].join('\t'));
for (const line of fs.readFileSync(inputsFile, 'utf8').split('\n')) {
    if (!line)
        continue;
    const [name, first, second] = line.split('\t');
    const a = operand(first), b = operand(second);
    for (const [opName, op] of operations) {
        const paperMs = time(() => op(a, b));
        const ours = lumetra.get(`${name} ${opName}`);
        const ratio = ours ? (paperMs / ours).toFixed(2) : 'n/a';
        console.log([name, opName, ours ? ours.toFixed(3) : 'n/a', paperMs.toFixed(3), ratio].join('\t'));
    }
}
