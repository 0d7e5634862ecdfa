/*
 * Implements least squares through the normal equations. NormalEquations sums the upper triangle
 * of AᵀA and Aᵀy one row at a time. SolveNormalEquations mirrors that triangle, inverts the full
 * matrix with InvertWithoutPivoting, and multiplies the inverse by Aᵀy. The inversion eliminates
 * without exchanging rows and scales each row by its diagonal. It then checks inverse × input
 * against the identity, so a poorly determined fit comes back as nullopt rather than as a poor
 * solution.
 */
#include "engine/least_squares.h"

#include <cassert>
#include <cmath>

namespace zephrune {

namespace {

// This is the absolute bound on each element of inverse × input minus the identity.
constexpr double kInverseCheckTolerance = 1e-9;

bool allFinite(const std::vector<double>& values) {
    for (double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

} // namespace

SquareMatrix IdentityMatrix(int size) {
    assert(size >= 0 && size <= kMaxLeastSquaresCount);
    SquareMatrix identity{size, std::vector<double>(static_cast<size_t>(size) * size, 0.0)};
    for (int i = 0; i < size; ++i) {
        identity.at(i, i) = 1.0;
    }
    return identity;
}

NormalEquations::NormalEquations(int unknowns)
    : m_normal{unknowns, std::vector<double>(static_cast<size_t>(unknowns) * unknowns, 0.0)},
      m_rightHandSide(static_cast<size_t>(unknowns), 0.0) {
    // Asserts vanish when NDEBUG is defined, so the range is checked only in debug builds.
    assert(unknowns >= 1 && unknowns <= kMaxLeastSquaresCount);
}

void NormalEquations::addObservation(std::span<const double> row, double observed) {
    const int n = m_normal.size;
    assert(static_cast<int>(row.size()) == n);
    // Only the upper triangle is summed here; SolveNormalEquations mirrors it. a·b and b·a are the
    // same double, so the lower cells would hold the same sums.
    double* cells = m_normal.cells.data();
    const double* values = row.data();
    for (int i = 0; i < n; ++i) {
        const double ai = values[i];
        double* line = cells + static_cast<size_t>(i) * n;
        // Only columns j >= i are summed. For 233 unknowns that is 27,261 products per observation
        // instead of 54,289.
        for (int j = i; j < n; ++j) {
            line[j] += ai * values[j];
        }
        m_rightHandSide[i] += ai * observed;
    }
    ++m_observations;
}

std::optional<SquareMatrix> InvertWithoutPivoting(const SquareMatrix& matrix) {
    const int n = matrix.size;
    assert(n >= 0 && n <= kMaxLeastSquaresCount);
    assert(matrix.cells.size() == static_cast<size_t>(n) * n);
    // Both the working matrix and the inverse are copies, so the input stays unchanged for the
    // final check.
    SquareMatrix work = matrix;
    SquareMatrix inverse = IdentityMatrix(n);

    for (int k = 0; k < n; ++k) {
        const double* pivotRow = &work.cells[static_cast<size_t>(k) * n];
        const double* pivotInverse = &inverse.cells[static_cast<size_t>(k) * n];
        for (int i = 0; i < n; ++i) {
            if (i == k) {
                continue;
            }
            // Row k is never changed during step k, so p is the same for every i, and q is read
            // before row i changes.
            const double p = work.at(k, k);
            const double q = work.at(i, k);
            double s = std::fabs(p) + std::fabs(q);
            // When p and q are both 0, row i becomes all zeros, and its zero diagonal later
            // refuses the matrix.
            if (s == 0.0) {
                s = 1.0;
            }
            double* row = &work.cells[static_cast<size_t>(i) * n];
            double* rowInverse = &inverse.cells[static_cast<size_t>(i) * n];
            for (int j = 0; j < n; ++j) {
                // Example: p = 2 and q = 1 give s = 3, so row i becomes (2·row i − row k) / 3,
                // which leaves 0 in column k.
                row[j] = (p * row[j] - q * pivotRow[j]) / s;
                rowInverse[j] = (p * rowInverse[j] - q * pivotInverse[j]) / s;
            }
        }
    }

    for (int i = 0; i < n; ++i) {
        const double d = work.at(i, i);
        if (d == 0.0) {
            return std::nullopt;
        }
        const double reciprocal = 1.0 / d;
        double* rowInverse = &inverse.cells[static_cast<size_t>(i) * n];
        for (int j = 0; j < n; ++j) {
            rowInverse[j] = reciprocal * rowInverse[j];
        }
    }
    // An overflow, or a product such as 0 × infinity, appears here as an element that is not
    // finite.
    if (!allFinite(inverse.cells)) {
        return std::nullopt;
    }

    // inverse × input against the identity, element by element. A NaN fails the comparison
    // below, so it is refused explicitly.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) {
                sum += inverse.at(i, k) * matrix.at(k, j);
            }
            const double deviation = std::fabs(sum - (i == j ? 1.0 : 0.0));
            if (!(deviation <= kInverseCheckTolerance)) {
                return std::nullopt;
            }
        }
    }
    return inverse;
}

std::optional<std::vector<double>> SolveNormalEquations(const NormalEquations& equations) {
    const int n = equations.unknowns();
    // This is a copy, so the accumulated equations stay untouched.
    SquareMatrix normal = equations.upperNormalMatrix();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            normal.at(i, j) = normal.at(j, i);
        }
    }
    const std::optional<SquareMatrix> inverse = InvertWithoutPivoting(normal);
    if (!inverse) {
        return std::nullopt;
    }
    const std::vector<double>& rhs = equations.rightHandSide();
    std::vector<double> solution(static_cast<size_t>(n), 0.0);
    // Each x[i] is row i of the inverse times Aᵀy, summed in index order.
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < n; ++k) {
            sum += inverse->at(i, k) * rhs[k];
        }
        solution[i] = sum;
    }
    return solution;
}

} // namespace zephrune
