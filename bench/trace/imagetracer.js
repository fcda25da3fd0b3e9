// Traces a PNG with imagetracerjs (a colour tracer from npm) into an SVG,
// for quality.sh's third column: node imagetracer.js IN.png OUT.svg
const fs = require('fs');
const { PNG } = require('pngjs');
const ImageTracer = require('imagetracerjs');

const [input, output] = process.argv.slice(2);
const png = PNG.sync.read(fs.readFileSync(input));
const imageData = { width: png.width, height: png.height, data: png.data };
fs.writeFileSync(output, ImageTracer.imagedataToSVG(imageData, 'default'));
