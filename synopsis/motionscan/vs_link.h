// Assembling ended tracklets into objects on the matcher's tracker state: re-identification
// of carried tracklets through their link lists, rival claims of still tracked tracklets,
// split lists, and the candidate groups of a frame's splits and merges.
#pragma once

#include <vector>

#include "synopsis/motionscan/vs_match.h"

// One candidate of a candidate group: a tracklet (-1 removed) and its sighting index, and
// the current blob's slot (replaced by its tracklet id) with that tracklet's sighting index.
struct TTrackCand {
    l32 l32FirstTracklet;
    l32 l32FirstInstIdx;
    l32 l32BlobSlot;
    l32 l32InstIdx;
};

// A tracklet's carried count: carried into this part, or continuing earlier tracklets.
inline l32 VSCarriedCount(const TTracklet& t) { return (t.bCarried ? 1 : 0) + t.l32Continued; }

// Ends every still tracked tracklet at a part switch (successor count 2) and lists the
// ended ones' ids in vEnded.
void VSEndPartTracklets(TObjTrack* ptObjTrack, std::vector<l32>* pvEnded);
// Re-identification of carried tracklet T: the best usable predecessor of its link list
// gives T its object. True when T joined an object.
bool VSReidTracklet(TObjTrack* ptObjTrack, TTracklet& T);
// False when a still tracked tracklet that lists P has a better claim to it than f64Sim.
bool VSCheckRivalClaim(TObjTrack* ptObjTrack, const TTracklet& P, double f64Sim);
// Clears the links of the other previous blobs' tracklets to the object l32ObjID.
void VSJoinObject(TObjTrack* ptObjTrack, const TTracklet& T, l32 l32ObjID);
// Cleans T's split list and its links to objects that moved another way.
void VSPruneSplits(TObjTrack* ptObjTrack, TTracklet& T);
// Records in the candidate's second tracklet the tracklet it split from.
void VSLinkCandidate(TObjTrack* ptObjTrack, const TTrackCand& tCand);
// The part's start (bNewPart): the carried slots' tracklets are carried. Then every
// relation group of the frame becomes a candidate group: its candidates are linked and the
// groups of their tracklets merged. Runs after the tracklets took the frame's sightings.
void VSLinkCandidateGroups(TObjTrack* ptObjTrack, bool bNewPart, const std::vector<l32>& vCarrySlots);
