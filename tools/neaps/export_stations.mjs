// Writes the reference tide stations of @neaps/tide-database that the built-in port database
// ships, as one JSON document, for tools/make_ports. Usage: node export_stations.mjs OUT.json
//
// Kept: quality-accepted stations of kind "tide" and type "reference" with harmonic constants,
// whose licence allows commercial redistribution with attribution (TICON-4 under CC BY 4.0,
// Kartverket under CC BY 4.0, the Canadian Hydrographic Service set). Left out: every station
// under a non-commercial licence, the NOAA stations (the Wxtide32 database carries NOAA's
// constants), current stations and subordinate stations. The reasons are counted on stderr.
import { writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { stations } from "@neaps/tide-database";

const require = createRequire(import.meta.url);
const packageVersion = require("@neaps/tide-database/package.json").version;

const keptSources = new Set([
  "TICON-4",
  "Kartverket / Norwegian Mapping Authority, Hydrographic Service",
  "Canadian Hydrographic Service",
]);

const left = new Map();
const leave = (why) => left.set(why, (left.get(why) || 0) + 1);

const out = [];
for (const s of stations) {
  if (s.kind !== "tide") { leave("not a tide station"); continue; }
  if (s.type !== "reference") { leave("subordinate station"); continue; }
  if (!s.license || s.license.commercial_use !== true) { leave("non-commercial licence"); continue; }
  if (!keptSources.has(s.source.name)) { leave(`source ${s.source.name}`); continue; }
  const constituents = s.harmonic_constituents;
  if (!constituents || constituents.length === 0) { leave("no harmonic constants"); continue; }
  const datums = s.datums || {};
  // Mean sea level above the chart datum: LAT where the station gives it, else its chart datum.
  let datumName = null;
  if (typeof datums.LAT === "number") datumName = "LAT";
  else if (s.chart_datum && typeof datums[s.chart_datum] === "number") datumName = s.chart_datum;
  if (typeof datums.MSL !== "number" || datumName === null) { leave("no mean sea level above a datum"); continue; }
  out.push({
    id: s.id,
    name: s.name,
    region: s.region || "",
    country: s.country || "",
    latitude: s.latitude,
    longitude: s.longitude,
    timezone: s.timezone || "",
    source: s.source.name,
    license: s.license.type,
    score: s.quality && typeof s.quality.score === "number" ? s.quality.score : null,
    datum: datumName,
    z0Metres: datums.MSL - datums[datumName],
    constituents: constituents.map((c) => [c.name, c.amplitude, c.phase]),
  });
}

out.sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
writeFileSync(process.argv[2], JSON.stringify({ package: "@neaps/tide-database", version: packageVersion, stations: out }));
console.error(`@neaps/tide-database ${packageVersion}: ${out.length} stations exported`);
for (const [why, n] of [...left].sort()) console.error(`  left out (${why}): ${n}`);
