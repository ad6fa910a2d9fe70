// Feeds the face library's model file parser with both rule sets, and runs the layers of the
// networks it accepts on a small input so that their parameters are exercised as well. The
// whole feature network is not run here: a crafted file can make it legitimately slow (huge
// pooling borders), which would only time the fuzzer out; its wiring has its own tests.
#include <cstddef>
#include <cstdint>

#include "facematch/convnet.h"
#include "facematch/convnet_layer.h"
#include "facematch/face_detect.h"

using namespace facematch;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (ModelRules rules : {ModelRules::Detector, ModelRules::Feature}) {
        TConvNet* net = convnet_parse(data, size, rules);
        if (!net) continue;
        MatrixPtr input(matrix_new(12, 12, kMatF32 | 3));
        MatrixPtr cur;
        const TDenseMatrix* x = input.get();
        for (int i = 0; i < net->layerCount && i < 32 && x; ++i) {
            // Skip layers whose output would be huge: they are correct but slow to fuzz.
            const LayerOutputSize os = convnet_layer_output_size(net->kind, net->layers[i], x->rows, x->cols);
            if (int64_t(os.rows) * os.cols > (1 << 14)) break;
            cur.reset(convnet_layer_forward(net->kind, net->layers[i], x, x));
            x = cur.get();
        }
        convnet_free(net);
    }
    return 0;
}
