#pragma once

#include <optional>
#include <span>
#include <vector>

// Ordinary least squares through the normal equations, for the harmonic analysis of observed
// water heights: the unknowns x minimise |A x - y|, where A has one row per observation and one
// column per unknown (the mean level, then a cosine and a sine coefficient per constituent).
//
// The normal matrix AᵀA and the right-hand side Aᵀy are accumulated one observation at a time, so
// that memory stays in unknowns² whatever the number of observations (the extended fit has 233
// unknowns and up to 32,766 observations; holding A whole would take 61 MB a copy). Each cell of
// AᵀA is the sum of its products in observation order, from 0, in double precision: the same sums,
// bit for bit, as the explicit product of the transposed design matrix with the design matrix.
namespace zephrune {

// The most observations (rows) or unknowns (columns) an analysis takes.
inline constexpr int kMaxLeastSquaresCount = 32766;

// A square matrix of doubles, row-major: cell (row, column), both from 0, is
// cells[row * size + column].
struct SquareMatrix {
    int size = 0;
    std::vector<double> cells;

    double at(int row, int column) const { return cells[row * size + column]; }
    double& at(int row, int column) { return cells[row * size + column]; }
};

// The identity of the given size (0 to kMaxLeastSquaresCount).
SquareMatrix IdentityMatrix(int size);

class NormalEquations {
public:
    // A fit of `unknowns` values, 1 to kMaxLeastSquaresCount.
    explicit NormalEquations(int unknowns);

    // Adds one observation: its design row (one value per unknown) and its observed value.
    // Precondition: row.size() == unknowns().
    void addObservation(std::span<const double> row, double observed);

    int unknowns() const { return m_normal.size; }
    int observations() const { return m_observations; }

    // AᵀA so far, upper triangle only (the cells below the diagonal stay 0: the matrix is
    // symmetric), and Aᵀy so far.
    const SquareMatrix& upperNormalMatrix() const { return m_normal; }
    const std::vector<double>& rightHandSide() const { return m_rightHandSide; }

private:
    SquareMatrix m_normal;
    std::vector<double> m_rightHandSide;
    int m_observations = 0;
};

// The inverse of a square matrix by Gauss-Jordan elimination without pivot search and without
// row exchanges, each row combination divided by the sum of the magnitudes of its two coefficients:
// for pivot k and every other row i, with p = M(k,k) and q = M(i,k) taken before row i changes and
// s = |p| + |q| (1 when both are 0), row i becomes (p·row i − q·row k) / s in the matrix and in the
// inverse being built. Each row of the inverse is then multiplied by the reciprocal of its diagonal
// element in the eliminated matrix.
//
// Accepted only when every element of inverse × input differs from the identity by at most 1e-9
// (absolute). Refused (nullopt): a zero diagonal element after elimination (a singular matrix,
// but also an invertible one whose leading element is 0, such as [[0, 1], [1, 0]], since no row is
// exchanged), an element beyond that tolerance, and any value that is not finite (an overflow).
// The input of the analysis is always a normal matrix: symmetric, and positive definite when the
// design has full rank, so the leading elements are never 0 there.
std::optional<SquareMatrix> InvertWithoutPivoting(const SquareMatrix& matrix);

// The least-squares solution x = (AᵀA)⁻¹ Aᵀy of the equations accumulated so far; nullopt when
// the normal matrix is refused by InvertWithoutPivoting (fewer observations than unknowns, a
// design without full rank, or a badly conditioned one whose inverse fails the check).
// The design's operator (AᵀA)⁻¹Aᵀ is never formed: x is (AᵀA)⁻¹ times Aᵀy, the same value up to
// the rounding of the last bits.
std::optional<std::vector<double>> SolveNormalEquations(const NormalEquations& equations);

} // namespace zephrune
