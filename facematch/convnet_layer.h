// Forward computation of one network layer and its output size, for every layer type.
#pragma once

#include "facematch/convnet.h"
#include "facematch/dense_matrix.h"

namespace facematch {

struct LayerOutputSize {
    int rows;
    int cols;
    int partition;
};

LayerOutputSize convnet_layer_output_size(int kind, const TConvNetLayer& layer, int rows, int cols);

// Runs one layer on X (a float matrix) and returns a new matrix owned by the caller. S is
// the second operand of an element-wise sum layer. Null for types without a computation and
// whenever the input or the layer's parameters do not fit together.
TDenseMatrix* convnet_layer_forward(int kind, TConvNetLayer& layer, const TDenseMatrix* X,
                                    const TDenseMatrix* S = nullptr);

}  // namespace facematch
