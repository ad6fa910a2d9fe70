#!/usr/bin/env python3
"""Converts the three TensorFlow Lite networks of a 12/24/48 face detection cascade
(pnet.tflite, rnet.tflite, onet.tflite) into the face library's detector model files
det1.bin, det2.bin and det3.bin, and the face-embedding network MobileFaceNet.tflite into
its feature model file face_resnetv1_17_new.bin.

The TensorFlow Lite flatbuffer is read by hand (no TensorFlow needed). Each network must be
exactly the cascade the library runs: convolutions without padding, PReLU activations,
max pooling whose windows start at the top-left border, fully connected heads and a two-way
softmax, in the order of the library's fixed layer indices. Anything else is refused, so a
model that would be run differently from how it was trained is never written.

Usage: tflite_to_convnet.py SRC_DIR DST_DIR
"""
import array
import math
import os
import struct
import sys

# Builtin operator codes of the TensorFlow Lite schema.
ADD, CONV_2D, DEPTHWISE_CONV_2D, FULLY_CONNECTED, MAX_POOL_2D, MUL, RELU = 0, 3, 4, 9, 17, 18, 19
RESHAPE, SUB, DIV, EXP, NEG, SUM, REDUCE_MAX, ABS = 22, 41, 42, 47, 59, 74, 82, 101
FLOAT32, INT32 = 0, 2
PAD_SAME, PAD_VALID = 0, 1
ACT_NONE = 0

# Layer types of the model file.
L_CONV, L_FC, L_MAXPOOL, L_PRELU, L_SOFTMAX, L_ZEROPAD = 1, 2, 3, 7, 9, 18
ACT_WORD_NONE = 1


class ConvertError(Exception):
    pass


class FlatBuffer:
    def __init__(self, data):
        self.b = data

    def u32(self, p):
        return struct.unpack_from('<I', self.b, p)[0]

    def table(self, p):
        return (p, p - struct.unpack_from('<i', self.b, p)[0])

    def root(self):
        return self.table(self.u32(0))

    def field(self, t, i):
        p, vt = t
        size = struct.unpack_from('<H', self.b, vt)[0]
        if 4 + 2 * i >= size:
            return None
        off = struct.unpack_from('<H', self.b, vt + 4 + 2 * i)[0]
        return p + off if off else None

    def scalar(self, t, i, fmt, default=0):
        f = self.field(t, i)
        return default if f is None else struct.unpack_from('<' + fmt, self.b, f)[0]

    def ref(self, t, i):
        f = self.field(t, i)
        return None if f is None else f + self.u32(f)

    def vector(self, t, i):
        v = self.ref(t, i)
        return (0, 0) if v is None else (v + 4, self.u32(v))

    def tables(self, t, i):
        start, n = self.vector(t, i)
        return [self.table(start + 4 * k + self.u32(start + 4 * k)) for k in range(n)]

    def ints(self, t, i):
        start, n = self.vector(t, i)
        return list(struct.unpack_from('<%di' % n, self.b, start))

    def string(self, t, i):
        start, n = self.vector(t, i)
        return self.b[start:start + n].decode('utf-8', 'replace')

    def bytes(self, t, i):
        start, n = self.vector(t, i)
        return self.b[start:start + n]


class Op:
    def __init__(self, code, inputs, outputs, options):
        self.code, self.inputs, self.outputs, self.options = code, inputs, outputs, options


class Graph:
    """The first subgraph of a model: tensors, constant data and operators."""

    def __init__(self, data):
        fb = FlatBuffer(data)
        model = fb.root()
        codes = [max(fb.scalar(c, 3, 'i'), fb.scalar(c, 0, 'b')) for c in fb.tables(model, 1)]
        buffers = [fb.bytes(b, 0) for b in fb.tables(model, 4)]
        graphs = fb.tables(model, 2)
        if len(graphs) != 1:
            raise ConvertError('expected one subgraph')
        g = graphs[0]
        self.tensors = []
        for t in fb.tables(g, 0):
            if fb.scalar(t, 1, 'b') not in (FLOAT32, INT32):
                raise ConvertError('tensor %s is neither float nor int32' % fb.string(t, 3))
            buf = fb.scalar(t, 2, 'I')
            self.tensors.append({'name': fb.string(t, 3), 'shape': fb.ints(t, 0), 'type': fb.scalar(t, 1, 'b'),
                                 'data': buffers[buf] if buf < len(buffers) else b''})
        self.inputs, self.outputs = fb.ints(g, 1), fb.ints(g, 2)
        self.ops = []
        for o in fb.tables(g, 3):
            opt = fb.ref(o, 4)
            options = fb.table(opt) if opt is not None else None
            self.ops.append(Op(codes[fb.scalar(o, 0, 'I')], fb.ints(o, 1), fb.ints(o, 2),
                               (lambda t: (lambda i, fmt, d=0: d if t is None else fb.scalar(t, i, fmt, d)))(options)))

    def shape(self, t):
        return self.tensors[t]['shape']

    def floats(self, t):
        tensor = self.tensors[t]
        if tensor['type'] != FLOAT32:
            raise ConvertError('tensor %s is not float' % tensor['name'])
        values = array.array('f')
        values.frombytes(tensor['data'])
        if sys.byteorder != 'little':
            values.byteswap()
        n = 1
        for d in tensor['shape']:
            n *= d
        if len(values) != n:
            raise ConvertError('tensor %s holds %d values, not %d' % (tensor['name'], len(values), n))
        return values

    def int_scalar(self, t):
        data = self.tensors[t]['data']
        if len(data) != 4:
            raise ConvertError('expected one int32 in %s' % self.tensors[t]['name'])
        return struct.unpack('<i', data)[0]


class Layer:
    def __init__(self, type_, in_shape, block=(), arrays=(), out=None, src=None):
        self.type, self.in_shape, self.block, self.arrays = type_, in_shape, list(block), arrays
        self.out, self.src = out, src  # TFLite tensors: what it writes and what it reads


def nhwc(shape):
    """(rows, cols, channels) of a TFLite activation tensor."""
    if len(shape) == 4 and shape[0] == 1:
        return shape[1], shape[2], shape[3]
    if len(shape) == 2 and shape[0] == 1:
        return 1, 1, shape[1]
    raise ConvertError('unexpected tensor shape %s' % shape)


def ceil_pool_size(n, window, stride):
    """Output length of the library's max pooling (border 0, windows clipped at the end)."""
    return (n + stride - window - 1) // stride + 1


def tflite_pool_size(n, window, stride, padding):
    if padding == PAD_VALID:
        return (n - window) // stride + 1
    return -(-n // stride)


def pool_matches(n, window, stride, padding):
    """True when both poolings visit the same windows for an input of length n."""
    out = tflite_pool_size(n, window, stride, padding)
    if out != ceil_pool_size(n, window, stride):
        return False
    if padding == PAD_SAME:
        pad = max((out - 1) * stride + window - n, 0)
        return pad // 2 == 0  # TensorFlow pads the front by half the total padding
    return True


def convert_graph(g, any_size):
    """Groups the operators into model layers. any_size: the network scans images of any
    size, so its pooling must agree with TensorFlow's for every input size."""
    ops, layers, i = g.ops, [], 0
    while i < len(ops):
        op = ops[i]
        if op.code == CONV_2D:
            x, w, b = op.inputs
            f, kh, kw, c = g.shape(w)
            stride_w, stride_h = op.options(1, 'i'), op.options(2, 'i')
            if op.options(0, 'b') != PAD_VALID and (kh, kw) != (1, 1):
                raise ConvertError('padded convolution')
            if stride_w != stride_h or op.options(3, 'b') != ACT_NONE:
                raise ConvertError('convolution with unequal strides or a fused activation')
            if op.options(4, 'i', 1) != 1 or op.options(5, 'i', 1) != 1:
                raise ConvertError('dilated convolution')
            # Weights [filters, kernel rows, kernel cols, channels]: the model file's order.
            layers.append(Layer(L_CONV, nhwc(g.shape(x)), [f, stride_h, 0, kh, kw, c, 1, 0, 1],
                                [g.floats(w), g.floats(b)], op.outputs[0], x))
            i += 1
        elif op.code == RELU:
            # PReLU as TensorFlow Lite spells it: relu(x) + alpha * -relu(-x).
            seq = ops[i:i + 6]
            if [o.code for o in seq] != [RELU, NEG, RELU, NEG, MUL, ADD]:
                raise ConvertError('unsupported activation at operator %d' % i)
            x = seq[0].inputs[0]
            alpha = [t for t in seq[4].inputs if t != seq[3].outputs[0]]
            ok = (seq[1].inputs == [x] and seq[2].inputs == seq[1].outputs and seq[3].inputs == seq[2].outputs and
                  len(alpha) == 1 and sorted(seq[5].inputs) == sorted([seq[0].outputs[0], seq[4].outputs[0]]))
            if not ok:
                raise ConvertError('operators at %d do not form a PReLU' % i)
            slopes = g.floats(alpha[0])
            if len(slopes) != nhwc(g.shape(x))[2]:
                raise ConvertError('PReLU slopes do not match the channels')
            layers.append(Layer(L_PRELU, nhwc(g.shape(x)), [], [slopes], seq[5].outputs[0], x))
            i += 6
        elif op.code == MAX_POOL_2D:
            x = op.inputs[0]
            padding, sw, sh, fw, fh = (op.options(k, 'b' if k == 0 else 'i') for k in range(5))
            if sw != sh or fw != fh or op.options(5, 'b') != ACT_NONE:
                raise ConvertError('pooling with unequal strides or windows')
            rows, cols, _ = nhwc(g.shape(x))
            lengths = range(1, 4096) if any_size else (rows, cols)
            if not all(pool_matches(n, fh, sh, padding) for n in lengths):
                raise ConvertError('pooling windows differ from the library\'s')
            layers.append(Layer(L_MAXPOOL, nhwc(g.shape(x)), [sh, fh, 0], [], op.outputs[0], x))
            i += 1
        elif op.code == FULLY_CONNECTED:
            x, w, b = op.inputs[:3]
            if op.options(0, 'b') != ACT_NONE:
                raise ConvertError('fully connected layer with a fused activation')
            n, d = g.shape(w)
            rows, cols, ch = nhwc(g.shape(x))
            if rows * cols * ch != d:
                raise ConvertError('fully connected weights do not match the input')
            # Inputs flattened row, column, channel: the model file's order per unit.
            layers.append(Layer(L_FC, (rows, cols, ch), [1, n], [g.floats(w), g.floats(b)], op.outputs[0], x))
            i += 1
        elif op.code == REDUCE_MAX:
            seq = ops[i:i + 5]
            if [o.code for o in seq] != [REDUCE_MAX, SUB, EXP, SUM, DIV]:
                raise ConvertError('unsupported reduction at operator %d' % i)
            x = seq[0].inputs[0]
            rank = len(g.shape(x))
            axes_ok = all(g.int_scalar(o.inputs[1]) in (rank - 1, -1) for o in (seq[0], seq[3]))
            flow_ok = (x in seq[1].inputs and seq[2].inputs == seq[1].outputs and seq[3].inputs[0] == seq[2].outputs[0] and
                       seq[4].inputs == [seq[2].outputs[0], seq[3].outputs[0]])
            if not axes_ok or not flow_ok or nhwc(g.shape(x))[2] != 2:
                raise ConvertError('operators at %d are not a two-way softmax over channels' % i)
            layers.append(Layer(L_SOFTMAX, nhwc(g.shape(x)), [], [], seq[4].outputs[0], x))
            i += 5
        else:
            raise ConvertError('unsupported operator %d at %d' % (op.code, i))
    return layers


def check_chain(layers, first, last):
    for k in range(first + 1, last + 1):
        if layers[k].src != layers[k - 1].out:
            raise ConvertError('layer %d does not read layer %d' % (k, k - 1))


def arrange_proposal(g, layers):
    """Layer order of the proposal network: trunk, split classification convolution, the
    regression convolution on the same input, softmax on the classification map."""
    if len(layers) != 10 or [l.type for l in layers[7:]] != [L_CONV, L_CONV, L_SOFTMAX]:
        raise ConvertError('proposal network does not have the expected ten layers')
    check_chain(layers, 0, 7)
    cls, reg, soft = layers[7], layers[8], layers[9]
    if reg.src != cls.src or soft.src != cls.out or cls.block[0] != 2 or reg.block[0] != 4:
        raise ConvertError('proposal heads are not wired as expected')
    if cls.in_shape[2] != 32:
        raise ConvertError('regression head does not read 32 channels')
    if sorted(g.outputs) != sorted([soft.out, reg.out]):
        raise ConvertError('proposal outputs are not the probability and regression maps')
    cls.block[7] = 1
    return layers


def arrange_heads(g, layers, trunk_end, heads, name):
    """Trunk 0..trunk_end, then fully connected heads on its output and a softmax on the
    first head, in the library's index order."""
    check_chain(layers, 0, trunk_end)
    tail = layers[trunk_end + 1:]
    fcs = [l for l in tail if l.type == L_FC]
    softs = [l for l in tail if l.type == L_SOFTMAX]
    if [l.block[1] for l in fcs] != heads or len(softs) != 1 or len(tail) != len(heads) + 1:
        raise ConvertError('%s heads are not as expected' % name)
    if any(l.src != layers[trunk_end].out for l in fcs) or softs[0].src != fcs[0].out:
        raise ConvertError('%s heads are not wired as expected' % name)
    if sorted(g.outputs) != sorted([softs[0].out] + [l.out for l in fcs[1:]]):
        raise ConvertError('%s outputs are not the heads' % name)
    return layers[:trunk_end + 1] + fcs, softs[0]


def arrange_refinement(g, layers):
    body, soft = arrange_heads(g, layers, 9, [2, 4], 'refinement')
    if len(body) != 12:
        raise ConvertError('refinement trunk does not have ten layers')
    # Index 12 is never run by the cascade; it holds a layer without parameters.
    return body + [Layer(L_SOFTMAX, soft.in_shape), soft]


def arrange_output(g, layers):
    body, soft = arrange_heads(g, layers, 12, [2, 4, 10], 'output')
    if len(body) != 16:
        raise ConvertError('output trunk does not have thirteen layers')
    return body + [soft]


# The feature network ----------------------------------------------------------------

# Face crop the library hands the feature network, and the square input the embedding
# network takes: the crop with 8 more (zero) columns on either side.
CROP_ROWS, CROP_COLS, EMBED_SIDE = 112, 96, 112
FEATURE_KIND = 4   # the library's kind of chained networks fed by resize-and-normalise
FEATURE_LEN = 128


def conv_border(n, kernel, stride, padding):
    """Border word that makes the library's convolution (symmetric start border, windows
    clipped at the far end, output length trunc((2b + n - k) / s + 1.5)) visit the same
    windows as TensorFlow's; None when no border does."""
    if padding == PAD_VALID:
        out, front = (n - kernel) // stride + 1, 0
    else:
        out = -(-n // stride)
        front = max((out - 1) * stride + kernel - n, 0) // 2
    if int((2 * front + n - kernel) / stride + 1.5) != out:
        return None
    return front


def feature_conv(g, op, depthwise):
    x, w, b = op.inputs
    rows, cols, ch = nhwc(g.shape(x))
    wshape = g.shape(w)
    if depthwise:
        one, kh, kw, c = wshape
        stride_w, stride_h = op.options(1, 'i'), op.options(2, 'i')
        mult, act, dil = op.options(3, 'i', 1), op.options(4, 'b'), (op.options(5, 'i', 1), op.options(6, 'i', 1))
        if one != 1 or c != ch or mult != 1:
            raise ConvertError('depthwise convolution with a channel multiplier')
        f = 1
    else:
        f, kh, kw, c = wshape
        stride_w, stride_h = op.options(1, 'i'), op.options(2, 'i')
        act, dil = op.options(3, 'b'), (op.options(4, 'i', 1), op.options(5, 'i', 1))
        if c != ch:
            raise ConvertError('convolution weights do not match the input channels')
    if stride_w != stride_h or act != ACT_NONE or dil != (1, 1):
        raise ConvertError('convolution with unequal strides, a fused activation or dilation')
    padding = op.options(0, 'b')
    borders = {conv_border(rows, kh, stride_h, padding), conv_border(cols, kw, stride_w, padding)}
    if len(borders) != 1 or None in borders:
        raise ConvertError('convolution padding the library cannot reproduce')
    # Depthwise weights [1, kernel rows, kernel cols, channels] and convolution weights
    # [filters, kernel rows, kernel cols, channels] are both the model file's order.
    return Layer(L_CONV, (rows, cols, ch), [f, stride_h, borders.pop(), kh, kw, c, 1, 0, ACT_WORD_NONE],
                 [g.floats(w), g.floats(b)], op.outputs[0], x)


def feature_prelu(g, seq):
    """PReLU spelt relu(x) + alpha * (x - |x|): the slope of the negative side is 2 alpha."""
    x = seq[0].inputs[0]
    consts = [t for t in seq[3].inputs if t != seq[2].outputs[0]]
    ok = (seq[1].inputs == [x] and seq[2].inputs == [x, seq[1].outputs[0]] and len(consts) == 1 and
          sorted(seq[4].inputs) == sorted([seq[0].outputs[0], seq[3].outputs[0]]))
    if not ok:
        raise ConvertError('operators do not form a PReLU')
    alpha = g.floats(consts[0])
    if len(alpha) != nhwc(g.shape(x))[2]:
        raise ConvertError('PReLU slopes do not match the channels')
    return Layer(L_PRELU, nhwc(g.shape(x)), [], [array.array('f', (2.0 * a for a in alpha))], seq[4].outputs[0], x)


def fold_residual(layers, add):
    """Folds x + P(R(D(R(E(x))))) into the block's own layers: E gains one identity filter per
    channel of x, the activations pass those channels with slope 1, the depthwise stage
    copies them through its centre tap and P adds them back in. The chained network the
    library runs then needs no sum layers."""
    if len(layers) < 5:
        raise ConvertError('residual sum without a block')
    e, r1, d, r2, p = layers[-5:]
    ins = add.inputs
    if p.out not in ins or [l.type for l in (e, r1, d, r2, p)] != [L_CONV, L_PRELU, L_CONV, L_PRELU, L_CONV]:
        raise ConvertError('residual sum that does not close an expand, depthwise, project block')
    x = [t for t in ins if t != p.out][0]
    chain = r1.src == e.out and d.src == r1.out and r2.src == d.out and p.src == r2.out
    kh, kw = d.block[3], d.block[4]
    if (e.src != x or not chain or d.block[0] != 1 or d.block[1] != 1 or kh % 2 == 0 or kw % 2 == 0 or
            d.block[2] != kh // 2 or e.block[3:5] != [1, 1] or p.block[3:5] != [1, 1]):
        raise ConvertError('residual block that its layers cannot carry')
    cx, hidden, width = e.in_shape[2], e.block[0], p.block[0]
    if width != cx or d.block[5] != hidden:
        raise ConvertError('residual sum of tensors of different shapes')
    total = hidden + cx
    ew, eb = e.arrays
    for j in range(cx):
        ew.extend(1.0 if k == j else 0.0 for k in range(cx))
    eb.extend([0.0] * cx)
    e.block[0] = total
    for r in (r1, r2):
        r.arrays[0].extend([1.0] * cx)
        r.in_shape = r.in_shape[:2] + (total,)
    dw, db = d.arrays
    centre = (kh // 2) * kw + kw // 2
    nw = array.array('f')
    for pos in range(kh * kw):
        nw.extend(dw[pos * hidden:(pos + 1) * hidden])
        nw.extend([1.0 if pos == centre else 0.0] * cx)
    db.extend([0.0] * cx)
    d.arrays = [nw, db]
    d.block[5] = total
    d.in_shape = d.in_shape[:2] + (total,)
    pw, pb = p.arrays
    npw = array.array('f')
    for f in range(width):
        npw.extend(pw[f * hidden:(f + 1) * hidden])
        npw.extend(1.0 if k == f else 0.0 for k in range(cx))
    p.arrays = [npw, pb]
    p.block[5] = total
    p.in_shape = p.in_shape[:2] + (total,)
    p.out = add.outputs[0]


def convert_feature_graph(g):
    """The embedding network as one chain of library layers on the 112 x 96 face crop."""
    ops, layers, i = g.ops, [], 0
    # The batch size of the activations is irrelevant: the library runs one face at a time.
    for t in g.tensors:
        if not t['data'] and len(t['shape']) in (2, 4):
            t['shape'] = [1] + t['shape'][1:]
    (x0,) = g.inputs
    if nhwc(g.shape(x0)) != (CROP_ROWS, EMBED_SIDE, 3):
        raise ConvertError('embedding network does not take 112 x 112 colour faces')
    last = None
    while i < len(ops):
        op = ops[i]
        if op.code in (CONV_2D, DEPTHWISE_CONV_2D):
            layers.append(feature_conv(g, op, op.code == DEPTHWISE_CONV_2D))
            i += 1
        elif op.code == RELU and [o.code for o in ops[i:i + 5]] == [RELU, ABS, SUB, MUL, ADD]:
            layers.append(feature_prelu(g, ops[i:i + 5]))
            i += 5
        elif op.code == ADD:
            fold_residual(layers, op)
            i += 1
        elif op.code == RESHAPE and i == len(ops) - 1 and op.outputs == g.outputs:
            last = op.inputs[0]
            i += 1
        else:
            raise ConvertError('unsupported operator %d at %d' % (op.code, i))
    if last is None or not layers or layers[-1].out != last:
        raise ConvertError('embedding network does not end in its last layer')
    if layers[0].src != x0:
        raise ConvertError('embedding network does not start at its input')
    check_chain(layers, 0, len(layers) - 1)
    out_rows, out_cols, out_ch = nhwc(g.shape(last))
    if (out_rows, out_cols) != (1, 1) or out_ch < FEATURE_LEN:
        raise ConvertError('embedding shorter than the library\'s feature')
    # The crop is 96 columns wide: each zero-padding layer adds a column on either side.
    pads = [Layer(L_ZEROPAD, (CROP_ROWS, CROP_COLS + 2 * k, 3)) for k in range((EMBED_SIDE - CROP_COLS) // 2)]
    # The library runs every layer but the last two of a chained network.
    tail = [Layer(L_SOFTMAX, (1, 1, out_ch)), Layer(L_SOFTMAX, (1, 1, out_ch))]
    return pads + layers + tail


def block_words(layer):
    return {L_CONV: 9, L_FC: 2, L_MAXPOOL: 3}.get(layer.type, 0)


def model_bytes(layers, kind=4):
    out = bytearray()
    put = lambda fmt, *v: out.extend(struct.pack('<' + fmt, *v))
    put('i', kind)                                   # network kind
    put('6i', 0, 0, 0, 0, 0, 0)
    put('f', 0.0078125)                              # input scale (recorded, not used)
    put('i', len(layers))
    for l in layers:
        rows, cols, ch = l.in_shape
        put('6i', l.type, rows, cols, ch, 1, 0)
        put('2f', 0.0, 0.0)
        assert len(l.block) == block_words(l)
        put('%di' % len(l.block), *l.block)
    for l in layers:
        put('i', 0)                                  # section tag
        if l.type in (L_CONV, L_FC):
            w, b = l.arrays
            put('2i', len(w), len(b))
            out.extend(w.tobytes() if sys.byteorder == 'little' else struct.pack('<%df' % len(w), *w))
            out.extend(b.tobytes() if sys.byteorder == 'little' else struct.pack('<%df' % len(b), *b))
        elif l.type == L_PRELU:
            (s,) = l.arrays
            put('i', len(s))
            out.extend(s.tobytes() if sys.byteorder == 'little' else struct.pack('<%df' % len(s), *s))
        elif l.type == L_ZEROPAD:
            put('i', 0)                              # no spare values
    put('3i', 3, 0, 0)
    put('3f', 127.5, 127.5, 127.5)
    return bytes(out)


STAGES = [
    ('pnet.tflite', 'det1.bin', arrange_proposal, True),
    ('rnet.tflite', 'det2.bin', arrange_refinement, False),
    ('onet.tflite', 'det3.bin', arrange_output, False),
]
FEATURE = ('MobileFaceNet.tflite', 'face_resnetv1_17_new.bin')


def write_atomically(dst, data):
    tmp = dst + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, dst)


def convert_feature(src, dst):
    with open(src, 'rb') as f:
        g = Graph(f.read())
    layers = convert_feature_graph(g)
    write_atomically(dst, model_bytes(layers, FEATURE_KIND))
    return len(layers)


def convert(src, dst):
    with open(src, 'rb') as f:
        g = Graph(f.read())
    for name, _, arrange, any_size in STAGES:
        if os.path.basename(src) == name:
            layers = arrange(g, convert_graph(g, any_size))
            write_atomically(dst, model_bytes(layers))
            return len(layers)
    raise ConvertError('unknown network file %s' % src)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    src_dir, dst_dir = argv[1], argv[2]
    os.makedirs(dst_dir, exist_ok=True)
    try:
        for name, out, _, _ in STAGES:
            n = convert(os.path.join(src_dir, name), os.path.join(dst_dir, out))
            print('%s -> %s (%d layers)' % (name, out, n))
        name, out = FEATURE
        if os.path.exists(os.path.join(src_dir, name)):
            n = convert_feature(os.path.join(src_dir, name), os.path.join(dst_dir, out))
            print('%s -> %s (%d layers)' % (name, out, n))
    except (ConvertError, OSError, struct.error, IndexError, ValueError, MemoryError) as e:
        print('tflite_to_convnet: %s' % e, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
