#include "engine/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zephrune {
namespace {

SquareMatrix matrixOf(int size, std::vector<double> cells) {
    return SquareMatrix{size, std::move(cells)};
}

// Inverses worked by hand (the adjugate over the determinant).
TEST(LeastSquares, InvertsSmallMatricesToTheirKnownInverses) {
    struct Case {
        const char* name;
        SquareMatrix input;
        std::vector<double> inverse;
    };
    const Case cases[] = {
        {"2x2 symmetric", matrixOf(2, {2, 1, 1, 3}), {0.6, -0.2, -0.2, 0.4}},
        {"1x1", matrixOf(1, {4}), {0.25}},
        {"1x1 negative", matrixOf(1, {-0.5}), {-2}},
        {"3x3 diagonal",
         matrixOf(3, {2, 0, 0, 0, 4, 0, 0, 0, -8}),
         {0.5, 0, 0, 0, 0.25, 0, 0, 0, -0.125}},
        // [[4,2,0],[2,5,1],[0,1,3]]: det 44, adjugate [[14,-6,2],[-6,12,-4],[2,-4,16]].
        {"3x3 positive definite",
         matrixOf(3, {4, 2, 0, 2, 5, 1, 0, 1, 3}),
         {14.0 / 44, -6.0 / 44, 2.0 / 44, -6.0 / 44, 12.0 / 44, -4.0 / 44, 2.0 / 44, -4.0 / 44,
          16.0 / 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto inverse = InvertWithoutPivoting(c.input);
        ASSERT_TRUE(inverse.has_value());
        ASSERT_EQ(inverse->size, c.input.size);
        for (size_t i = 0; i < c.inverse.size(); ++i) {
            EXPECT_NEAR(inverse->cells[i], c.inverse[i], 1e-15) << "cell " << i;
        }
    }
    for (int size = 1; size <= 6; ++size) {
        const auto inverse = InvertWithoutPivoting(IdentityMatrix(size));
        ASSERT_TRUE(inverse.has_value());
        EXPECT_EQ(inverse->cells, IdentityMatrix(size).cells) << "identity of size " << size;
    }
}

TEST(LeastSquares, RefusesWhatEliminationWithoutRowExchangeCannotInvert) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        SquareMatrix input;
    };
    const Case cases[] = {
        // Invertible, but its first pivot is 0 and no row is exchanged.
        {"permutation", matrixOf(2, {0, 1, 1, 0})},
        {"singular", matrixOf(2, {1, 2, 2, 4})},
        {"zero 1x1", matrixOf(1, {0})},
        {"zero 3x3", matrixOf(3, std::vector<double>(9, 0.0))},
        {"not a number", matrixOf(2, {1, nan, nan, 1})},
        {"overflow", matrixOf(2, {1e-320, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(InvertWithoutPivoting(c.input).has_value());
    }
}

// The Hilbert matrices (cells 1/(i+j+1)) are the classic ill-conditioned family: their condition
// number grows as about e^(3.5 n) (about 1.6e13 at n = 9, 1.7e16 at n = 12), so the inverse's
// product with the input drifts from the identity as n grows. The check accepts the small ones and
// refuses the large ones.
TEST(LeastSquares, TheIdentityCheckRefusesAnInaccurateInverse) {
    auto hilbert = [](int n) {
        SquareMatrix m{n, std::vector<double>(static_cast<size_t>(n) * n)};
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                m.at(i, j) = 1.0 / (i + j + 1);
            }
        }
        return m;
    };
    EXPECT_TRUE(InvertWithoutPivoting(hilbert(3)).has_value());
    EXPECT_TRUE(InvertWithoutPivoting(hilbert(4)).has_value());
    EXPECT_FALSE(InvertWithoutPivoting(hilbert(12)).has_value());
}

TEST(LeastSquares, NormalEquationsAreSummedInObservationOrder) {
    // Rows chosen so that the order of the additions shows in the last bits.
    const std::vector<std::vector<double>> rows = {
        {1.0, 0.1, 1e8}, {1.0, 0.2, -1e8}, {1.0, 0.3, 1e-8}, {1.0, 0.7, 3.3}};
    const std::vector<double> observed = {0.1, 0.2, 1e9, -3.0};
    NormalEquations equations(3);
    for (size_t k = 0; k < rows.size(); ++k) {
        equations.addObservation(rows[k], observed[k]);
    }
    EXPECT_EQ(equations.observations(), 4);
    for (int i = 0; i < 3; ++i) {
        double rhs = 0.0;
        for (size_t k = 0; k < rows.size(); ++k) {
            rhs += rows[k][i] * observed[k];
        }
        EXPECT_EQ(equations.rightHandSide()[i], rhs);
        for (int j = i; j < 3; ++j) {
            double sum = 0.0;
            for (size_t k = 0; k < rows.size(); ++k) {
                sum += rows[k][i] * rows[k][j];
            }
            EXPECT_EQ(equations.upperNormalMatrix().at(i, j), sum) << i << "," << j;
        }
    }
}

// A mean level and one constituent sampled hourly over 30 days, without noise: the fit gives back
// the values the heights were made from.
TEST(LeastSquares, RecoversTheConstantsOfAnExactSeries) {
    const double mean = 4567.0, cosine = 1234.5, sine = -321.0;
    const double speed = 28.9841042 * 3.14159265358979 / 180.0; // M2, radians an hour
    NormalEquations equations(3);
    for (int hour = 0; hour < 30 * 24; ++hour) {
        const double angle = speed * hour;
        const double row[] = {1.0, std::cos(angle), std::sin(angle)};
        equations.addObservation(row, mean + cosine * row[1] + sine * row[2]);
    }
    const auto x = SolveNormalEquations(equations);
    ASSERT_TRUE(x.has_value());
    EXPECT_NEAR((*x)[0], mean, 1e-6);
    EXPECT_NEAR((*x)[1], cosine, 1e-6);
    EXPECT_NEAR((*x)[2], sine, 1e-6);
}

TEST(LeastSquares, FewerObservationsThanUnknownsHaveNoSolution) {
    NormalEquations equations(3);
    const double row1[] = {1.0, 0.5, 0.25};
    const double row2[] = {1.0, -0.5, 0.75};
    equations.addObservation(row1, 1.0);
    equations.addObservation(row2, 2.0);
    EXPECT_FALSE(SolveNormalEquations(equations).has_value());
}

} // namespace
} // namespace zephrune
