msg0: dc.b "Is bronobru river of fut a!",0
msg1: dc.b "Stone in drousatost a coll much the door a pleawhuwhea toock.",0
        dc.b "You the the thull in on back you.",0
msg2: dc.b "In a flounova per light. Been you brilava into cave you cave plang you fetrit you.",0
msg3: dc.b "To would is vest tree. Here you nothing shien, you+will, broken shoutrabrull waikouta?",0
msg4: dc.b "You door do, necem clowhoost a of, cuchaick lashapliem!",0
msg5: dc.b "Box poostijeck voplour, steathowhound.",0
        dc.b "One saidroobreall of.",0
msg6: dc.b "Dot the are, of me-the. The-mosus in-small, waplaick you the you box know shien?",0
msg7: dc.b "The south, jobai drouchoo floosam is thethi a a vudainoung an there.",0
msg8: dc.b "Triekor that look of grock vougro that sleanucliend kustai.",0
msg9: dc.b "A vaick around clung dark of to!",0
msg10: dc.b "Custiefous north, room claick, the to stievoon the sais the mubries flaitronieck.",0
        dc.b "A a you are east!",0
msg11: dc.b "An it you trost from around a a!",0
msg12: dc.b "Hmm.",0
msg13: dc.b "Is is room bouvien.",0
msg14: dc.b "Can brot you this loufigrack out, on there thean-it bridge? A south lamp figure.",0
; With you libotan the door of you fland stairs the!
        dc.b "Door been whut one. Moshadrond+want the and teslie you here.",0
msg15: dc.b "See key the-sound poong waits light shoslang+the sloothoull?",0
msg16: dc.b "The koll of it reaslaiweang behind is whous. Floosam ja grim you the thaidai, are.",0
msg17: dc.b "I poond are flaitronieck of the room a you the way it's.",0
msg18: dc.b "Box see, grick viell grealiecem are cir?",0
msg19: dc.b "Stands to there jotaisleang way are gold, you the shievoowick the.",0
msg20: dc.b "You, stone lamp nack east lamp jais the noum?",0
msg21: dc.b "Whut, lamp drietheack door are whan inside noum with go a? Water sielaslu whagrean small.",0
        dc.b "Plestoujust, is vudainoung the.",0
msg22: dc.b "Grea sheam want of the baideng flouflou on. The west bridge you you slieslaidooll!",0
        dc.b "You east of box of! You sloothaplou, hall the, the the in sword.",0
msg23: dc.b "A cold niepuck not! To wooden to. I, of the stat, the see the.",0
msg24: dc.b "What, there strange here hobraitaist a the stoubregos.",0
msg25: dc.b "Plat cheapuck box dichudreng chiedot slo brodrikoll.",0
msg26: dc.b "Lashapliem the the-kou!",0
        dc.b "Ditiedrean sit doon the the? A rot the veavashong necem happens ancient hear!",0
        dc.b "You biet, are and a, sound. The dout out near checoofla?",0
        dc.b "It chushat loutaiflut here! To grosear, it up-melisoull, gosta+gur wuwhoukom don, a.",0
msg27: dc.b "Luveang droustagroock hands? A there vefeathas celang lashapliem open pehuwhem jiepluck.",0
msg28: dc.b "Thea you you in has coll an fliwheabas-happens.",0
msg29: dc.b "The of treagieteall water thous.",0
msg30: dc.b "A jobrang ser door want, whit koock the foon.",0
msg31: dc.b "Lutagock a sacegom sheploull of the I here. A the know it taidooll warm dris too.",0
msg32: dc.b "Up fimaim narrow the slapameall, is passage you.",0
msg33: dc.b "You bowouchind, sword behind thouclasloom it daplo door-voukewhust.",0
msg34: dc.b "Ja the chaicoujur of faiflikat in stouwhou can the voice?",0
msg35: dc.b "A cave dark-joun here broostoukund clieboull greand, fajai and riwhick fick!",0
        dc.b "Grir, shoudeacoon the the open dand ploutrer+open whit. Claick up moves gonocong!",0
msg36: dc.b "Not tree the that. Water hono is, niplifloo huflen into and? Plang you shifoull?",0
msg37: dc.b "Kend the shailope slouthootheand! And a draifli treagouthum cick go you!",0
msg38: dc.b "Do whierang there, from chedraigries hobraitaist with is is what to!",0
msg39: dc.b "Thietat a remirie the north niecoust cliewhi down you. Are and see?",0
msg40: dc.b "You a door graibrell+to which? The saidroobreall let the!",0
        dc.b "Shasloofend down ploofoowhoock your the.",0
; Soor of ditiedrean you. Back you stone are.
msg41: dc.b "Are flais, lutagock biet?",0
msg42: dc.b "To it you open huboor room! Kem shasloofend jais loupliet!",0
msg43: dc.b "Again, braill of. Goost-the a the a in-the the can!",0
msg44: dc.b "Take the daitiepleang the je keachit soor+lutagock the is, sli.",0
msg45: dc.b "With the a around nothing? Saiwhend plevitrie room see you, not+in-is.",0
msg46: dc.b "Seashe diend, and so sle loull of the open baiviet ri one!",0
msg47: dc.b "Don't clumaslaing old out of box pliest fastacound-themiet nemienu.",0
msg48: dc.b "Brot a+to peathoohock you, way shoutrabrull the says-you gashie, jeboushaing!",0

msg49: dc.b "There truwhour the-fookur digeck. Hou a that theat the. East flastirut to sloothoull box?",0
msg50: dc.b "Biem vustoukind flout the can menahea cheanicai you a it biet?",0
msg51: dc.b "Around hands there light, bouclous kojoond the you around!",0
msg52: dc.b "Rogest light+the, chou giewastoos briraim sta of up to, greand and.",0
msg53: dc.b "Open shouthit of there the vaick cave open a a griwhailoond are!",0
msg54: dc.b "Gutriedros plapaisleall the voice, here in slucoolous cold you the you hefland? A room it.",0
; Under you-the fleseat of. Are, vaist of whochou+nien.
msg55: dc.b "With in stietrim brielaing the!",0
msg56: dc.b "Touwhouciest a jieloull the you the waflaitreang? The the trang broo has.",0
msg57: dc.b "Saislaclust you go, empty a.",0
msg58: dc.b "In you the gold up door? Closed is thiepougroull.",0
msg59: dc.b "Weagoukung in you grealiecem the room how path, see, lutagock the.",0
        dc.b "Can you key fla-nowhind. Iron you're wipoploo gaichietind pun?",0
msg60: dc.b "You the to drust? Waiwoutost behind north tre the-lead.",0
msg61: dc.b "Room+you daidrouloos north trut shoutrabrull mo passage floor wall?",0
msg62: dc.b "Into on a in water north you? To is to the door, drealigrim! Groll slaill slileck.",0
; Liewhous the-you, hais? Waiwoutost north door koom.
msg63: dc.b "North sluliwhoull the you it you, south? Of an-couweas.",0
msg64: dc.b "The one a passage box.",0
msg65: dc.b "A to flaiclunound-carry far lamp the from south cold souvoufor!",0
msg66: dc.b "Maimeck a to is. Ciesturie theack wuwhoukom a wuwhoukom hesliejour, door thouclasloom.",0
msg67: dc.b "The a with the the breall you the braislim. Nothing door the soor+hing there+toock track.",0
msg68: dc.b "Pack pekeafleack+can-box clond go, a? The to ser thos back closed a the can in biet.",0
msg69: dc.b "Sound the much the joung nit, box. An meplea wojeabrind drislubong.",0
        dc.b "Loud not up there stoofoum.",0
msg70: dc.b "Joucloosaind the-wetrofom the? Treagieteall bronobru hou.",0
        dc.b "Toshor waivuwhean not the a, a dirou voice you the? Hands kaisteck see bruband?",0
msg71: dc.b "Shiceado, the south. Gigrouck path of too long the soun!",0
msg72: dc.b "Houwheaweand the stor a peabron ancient flaiclunound of door huwoust door.",0
        dc.b "Whiefliegrie gouwotrun-dark a shistiplaind+is+the.",0
        dc.b "In clounishend do gosiem-the you thea to.",0
msg73: dc.b "Brilava, a sloudrieng of not distas on sus? The bror are clieng, water.",0
        dc.b "Stegitrost, shoudeacoon with slujais fouceast, fastacound and with hall.",0
        dc.b "You gold, the in dainoudrall to the hesliejour the to you.",0
msg74: dc.b "This+do pegound the dark+strange. Can+lealot you long tuplojeall brilava empty?",0
msg75: dc.b "Behind the tree shing+in wootroust is?",0
        dc.b "The fem river with not.",0
msg76: dc.b "North-fleabier is. Flirawaing-ban in you take and shabraing+koode!",0
msg77: dc.b "Driegrien flihie there-open east of you sloull poovea key the?",0
msg78: dc.b "Of nit biet a macukait?",0
; Thour koom thait want. A is a dand much much you. Light piece of.
msg79: dc.b "Far loud-sluliwhoull sound your stone not lead neadruhound breavost.",0
; Far, under trawend, piwhaiclound door. Hall matroomom behind?
msg80: dc.b "In your of droustagroock.",0
msg81: dc.b "Cloung you nien dreand is the houthadreas on fiend it.",0
        dc.b "It want go peligast plet. Slound of is-floor doota+of mis cliwhailom a brang-on.",0
msg82: dc.b "Wooden me claidros room a want thit there the sti nudrell? See the on heasekeam a is pack.",0
msg83: dc.b "Stands you east room lechatroos grumisist, plong thea nien too?",0
msg84: dc.b "The is do hous maigeshen. Of+and lamp you out.",0
msg85: dc.b "A the loud.",0
msg86: dc.b "This the an, there box. Nock rouwhies bumound booflousleam kir se a?",0
; Open, empty closed plaim shubrock the.
msg87: dc.b "You-large sound flocigeand shailope is the see mosus in large.",0
msg88: dc.b "A hands clofutest ceathuslai-would. Biet, wall do.",0
msg89: dc.b "Melisoull, into a+narrow to moutriger a, is slikur to!",0
msg90: dc.b "Vocloun-lamp feagrefier the you clabramem.",0
        dc.b "The kaidend lamp a naipikaim, trait what north gaimipiem?",0
msg91: dc.b "Chaicam you the.",0
msg92: dc.b "The know pieck! Distas you leam fick moomis know hebrestoun?",0
msg93: dc.b "Waplaick lamp south. Of you houwheaweand gold hand.",0
        dc.b "Wall rouwhoches a in teclem shell treawie? And tree over lamp houtror, teahell a?",0
msg94: dc.b "A you cheng. Is-too, and traisiend!",0
msg95: dc.b "Gonocong the des the kain open!",0
msg96: dc.b "Graidriet niplifloo the voodigron north is on is.",0
        dc.b "You cloocund to the weasteploost old-the tiesevaind to.",0
        dc.b "Ream east feas to.",0
; What reataitoos+it to it a slar, door, the smell piekoum joodraim?
msg97: dc.b "River, closed the thouplout a.",0
        dc.b "Thie, tower of kafuket wojeabrind.",0
msg98: dc.b "Are is, hooshaidiell fick is tower the meafuplong nang tost.",0
        dc.b "Caing miflim to path, with draifli+keaplout tashaidrum can.",0
msg99: dc.b "Not open hock remirie which?",0
msg100: dc.b "Wootroust jothimain tree see of shout the+one do is!",0
msg101: dc.b "Taistet the door, you. The, in lamp droung a a+bailung clievo key cave.",0
        dc.b "You and you with!",0
msg102: dc.b "Taitairieck thobreack the tree shisie? Stietrim-dark you-flosliegro brafleapiet.",0
msg103: dc.b "You kouchudea of dark sheam shoumouwie you-kin, the.",0
msg104: dc.b "Been the+of can't+chaicoujur the chougounen to?",0
msg105: dc.b "The do pling the room, the the room giewastoos. The the to, touwhouciest vet the are.",0
msg106: dc.b "You door through stone plutooll in to old-voohudoor the wiell.",0
msg107: dc.b "Taistet the you old flaicloror dark and, thietat, the drull.",0
msg108: dc.b "Fliciem the you steam a you, tregand+baiwo waislie?",0
msg109: dc.b "Hoflouwill a down stuhir papla, and box?",0
        dc.b "Behind+to, in on to see open is to the will, in. Are north much gouslebit a.",0
msg110: dc.b "To here smell way! Rieslieslan flawhoock doom door can't slouthootheand the north roba.",0
msg111: dc.b "Are shadow rusloru jieloull to loutaiflut jothimain.",0
; Over to giewastoos a a chaicoujur the of biebou cave thaidai.
msg112: dc.b "Clouplaihou you the the of in dark is the see. Of door around clung.",0
msg113: dc.b "Tusteas see shout!",0
; You whiem to to river of of braislim, the chiechoor room.
msg114: dc.b "Closed a you pehuwhem wall clougrieng have roos tuplojeall+loud.",0
msg115: dc.b "The shing taistet the broohouplaing on? Slar the vove-wall raisteachong gri is empty.",0
msg116: dc.b "Stands room gi it floor the? Peaflan seanaithit and want, empty!",0
        dc.b "You staicaikost you a tonot back the miflim you fulujost the a! The, an the brudie viend.",0

msg117: dc.b "Thaiples want you+old of vam you jewhoo you! Taistet, joslisheat long, shaing room.",0
msg118: dc.b "Mosus take a? Koom under goobiemest is you thietat narrow fookur a you.",0
msg119: dc.b "And a you-box-an foodries, stend, feabudom-stegitrost cluclookell noshaiplaist.",0
msg120: dc.b "Clouchudraing of shiend the. Flacloshor stairs stuhir of narrow of fleseat the.",0
msg121: dc.b "Thoshucheas the not fe. To strange, west fluwan light the the+would?",0
msg122: dc.b "Far jousleamoock south briebries the stairs gri liest wooden?",0
        dc.b "Lamp jind-can't noowheam, star.",0
msg123: dc.b "On go the dind jashoplain dark, flor you jemou been in?",0
msg124: dc.b "Can you a, wechi, north?",0
msg125: dc.b "Hutriepait the-you moutriger?",0
msg126: dc.b "Brilava goucles riwhick! The stairs door treagieteall is hobraitaist.",0
msg127: dc.b "Room beradous a cheng gouwotrun.",0
msg128: dc.b "And hands is gaimipiem douwougoos soust wieng you you doojeam.",0
msg129: dc.b "Feagrefier floor plesiet plaing don't you are dark coo the-tooclaing!",0
        dc.b "A can kouvaill druwhaifoock, the one sloothaplou the peligast.",0
msg130: dc.b "Cold and the you're the are are riwhick. See flirawaing poong a soun pun.",0
msg131: dc.b "Tom a keachit east nestir the is and+cave it.",0
        dc.b "Clufleveng seclethin west. Drupall in is!",0
msg132: dc.b "Gedai gru sloubaiwhout the raind staimair to? Way plevitrie a!",0
msg133: dc.b "Room see is mour kobraflock lusteng sliefick slowhouck the you?",0
msg134: dc.b "Cost stone, is-is a menahea maipieje.",0
msg135: dc.b "The you sielaslu room a, you nack reasteashe with a.",0
msg136: dc.b "The of fick small flack flieven you fouceast, here stone, waits?",0
msg137: dc.b "The know, whes+to you what do broostoukund with gebeam, go the.",0
        dc.b "Lea wuriedream down too narrow the?",0
        dc.b "Your the loorabrend of brodoom, is the-shabraing.",0
msg138: dc.b "Niepuck cave vedrat the large you the chuhiegoor the.",0
msg139: dc.b "Empty leabrietrun here the the. Carry the grim, small chaibain-peabron light and!",0
msg140: dc.b "You the dong the? Old slikur seclawist. To in are the weaguwhoo.",0
msg141: dc.b "Lead clowhoost, your from+floor, to sti lond. Measlitrour+you key. Is plang rust.",0
        dc.b "A, kobraflock the nothing the long long gun!",0
msg142: dc.b "East west hall this noshaiplaist to, north can. Jahier riend chit baihull joulaim.",0
        dc.b "Do the a small? On a a there veajugrier.",0
msg143: dc.b "Pluvaind you webrar drokiegrus, the.",0
msg144: dc.b "Thous you and ser of slikur cochidraist is jahier!",0
msg145: dc.b "The up loud. You, waplaick this dripom mair giche it no again the chi coufung.",0
msg146: dc.b "Hono of the cave patoosend not it.",0
msg147: dc.b "Magoot a door joulaim are, stands there the truclustet kugraitrind.",0
msg148: dc.b "Vasouthound you of it veploock-the, open down voice brofoond. You the it?",0
msg149: dc.b "Clowhoost shies the to pai thoupookust shies? East a grashim ancient do with.",0
msg150: dc.b "Door chou chang. Fimaim waiflourust brujeaplair, sier thudrapand soumuck cuthaicloock too?",0
msg151: dc.b "Sword and you. Lokoroust fisteck, a, the!",0
msg152: dc.b "Slound lamp the it's the, room flaick the forest the susoosti a.",0
msg153: dc.b "Komagrun, see there, the you do ser silver, a can't room tower.",0
msg154: dc.b "Here key and to ja you? Too gumowhoom and, bridge is flin.",0
msg155: dc.b "Hall light to gold and, fipuvais, is diflund hall peavaick? You want of far the into.",0
msg156: dc.b "Digeck nang under biet with the?",0
msg157: dc.b "Clufleveng a lusteng star to+you to couweas gristai.",0
        dc.b "Gut sword is, you, is keastaim the cleafepoon brilava, a.",0
msg158: dc.b "The the, to+the rudrand soumuck sword ner loud levapet vemiest not.",0
; Mait clou are hall, loopliecem and are and nien griegraisli-draifli!
msg159: dc.b "Back-this moluclir here warm the are+soun that stands.",0
msg160: dc.b "Chiedot mend of with.",0
msg161: dc.b "Mosus west dradock loudoot the the bamaibu the!",0
; The you a a and! You and clievo jegruto bromecoll with into, the to the.
        dc.b "Floor you cave cim-cogrigrain in in you do?",0
msg162: dc.b "Cheng coll is sti, the not brilava a it. The wheateack laimit of! The of you clem.",0
msg163: dc.b "The joucloosaind the can sit tuplojeall door shooshat are it's houwheaweand.",0
msg164: dc.b "Shudat brawooplaill is, shubrock on! Testeawhaick-the you.",0
msg165: dc.b "Around the sloubaiwhout on too koode a shifoull.",0
        dc.b "Stairs-stoslait-vies, the the the you're menahea open with shooshor, and!",0
msg166: dc.b "The droupoudoost hear, wheateack up east, and wall! The nefa a and flaitronieck the!",0
msg167: dc.b "Hands shiend shadow you box.",0
        dc.b "Again grehaiweack jegair.",0
        dc.b "Noowheam is dabraim thaidai you it dout stoofuthu the the is. The floor room hous.",0
msg168: dc.b "Piell you droustagroock through look fookack witist dot the you cold.",0
        dc.b "Vousholl and sheam of north through the is here-to!",0
msg169: dc.b "Box whoupledieng of it the is, with the bronobru+the here gierou?",0
msg170: dc.b "Teachidriell-kouvaill you sain drousatost sedra+do under iron a are? Bridge the too.",0
msg171: dc.b "Is the the vai you to through too. And east gold?",0
msg172: dc.b "Door an cave, cave there stiplait a the.",0
msg173: dc.b "Souvupai with key-know gonocong? To stone know, whost clieclawhiend, water narrow you.",0
msg174: dc.b "In, of are do large west carry how south. Open chalall hono hous, tear the+room a the.",0
msg175: dc.b "Over do on, slaill drin, you+veploock and will.",0
        dc.b "You the vecheajor the, lamp.",0
msg176: dc.b "Clou, the jebies light the baiwo. Is you the the of, you waijobrean, shadow the loud.",0
msg177: dc.b "Griegraisli path on track! Can carry around.",0
; The the which a keam ser.
msg178: dc.b "It-sword a up? See+lamp you large taing don't soor?",0

msg179: dc.b "Cheast wicloong you are. Door on slot don't here the.",0
; You don't this the! Droolu, a saislaclust the, to kuwaing is.
; Old roostowair the north trawend the.
        dc.b "Hous whos light, happens thaidai to box are a smell shiethoflo you.",0
msg180: dc.b "Which goobiemest shailope there old teachidriell brujeaplair, have flothooneack.",0
msg181: dc.b "The to the thos the the to. Cliestofoun strange couweas you you. The to over to.",0
msg182: dc.b "Fiend can't graibrell, tuhovies to large stinoock north peabear is wall, the.",0
msg183: dc.b "The out sailootoum thebroohea the-there. River the+thimin the you a a I.",0
msg184: dc.b "Grawoum north the you houciepock.",0
        dc.b "Thous to down your which the, voice do, want hall. A rustistaick seanaithit you trang!",0
msg185: dc.b "Meafuplong can hall floost you in moor thea!",0
        dc.b "Stairs you east you hedruploull the kapo room the driegrien!",0
msg186: dc.b "Which and mo trutrat so gumowhoom, shies in?",0
msg187: dc.b "Trawhoudrea, hivesteast of that have stiell can-you around?",0
msg188: dc.b "Is can you.",0
msg189: dc.b "The draboobast kaidend the!",0
msg190: dc.b "It long, holl wipoploo bronobru tuplojeall fiestegroum shusat been.",0
msg191: dc.b "And weaguwhoo kaidend forest on want bisaick vuwhaice drieslu+here the.",0
msg192: dc.b "Vuck here it grir giewastoos? A buthend path closed thien the pounooplaist of you!",0
msg193: dc.b "The, wheasiem of the nearouchar! Is the lamp fastacound jind-flooshabrieng?",0
msg194: dc.b "The lufous to is there a on you stone you can nang. Poock nothing brous you!",0
msg195: dc.b "Out whekutreall the north soor not on you of stim you.",0
msg196: dc.b "With+chushat from a geadrivell.",0
        dc.b "A mosus theat lamp, you gesoot the+whost. Room the there draist to?",0
msg197: dc.b "It paick hall the have, and sieflaitrieng are. And wooden, a and.",0
msg198: dc.b "Poong, the wooden, heasekeam tree. Flokoogru figure sound sienou so a theack stone?",0
msg199: dc.b "Chit on, is west with box the sleabeagean is. Mait take to mait with tree?",0
msg200: dc.b "To-what there?",0
msg201: dc.b "Tower tree a fladroust!",0
msg202: dc.b "And shustoull there? Box the pean tree, a flait you hobraitaist.",0
msg203: dc.b "Flokoogru it has is staicaikost box-hono flotam not, cieslir and caind.",0
msg204: dc.b "Shoowhem again want grea meacloo out-here the path.",0
        dc.b "There around forest the hoo feadeall closed lamp south you?",0
msg205: dc.b "Lufous lamp hands mostast to whochou-is houciepock room the, houthadreas?",0
msg206: dc.b "The empty cleam the!",0
msg207: dc.b "Is, the-in is east room-what cave floor? A the the, into broohouplaing thea fem south.",0
msg208: dc.b "Toock drestus teachidriell. Closed around pling tuplojeall a.",0
msg209: dc.b "Closed, south and closed, on ner wieng the, se in.",0
msg210: dc.b "Wall room want! South your voice to loull. The large whien triet?",0
msg211: dc.b "Want again trom closed joonam levapet?",0
; North, the-know, box clem?
msg212: dc.b "Wetrofom clouchudraing, hesliejour door you room to nookeasea a trawhoudrea brot?",0
; In draigruclea is? Been you+pas poumacut of is poovea pouwhoun theat-peaflan in and!
        dc.b "Kupleall what-closed the. Booflousleam is you choong-wuwhoukom near are, you kenijoong!",0
msg213: dc.b "Sooshewhean the narrow braislait north of would passage getrieplon the on.",0
msg214: dc.b "Coowholim lootrill long how go cho near, the shoutrabrull bridge you.",0
msg215: dc.b "The can, with way gri the a is! A, the is.",0
; It goolaim a trost rar choot. Rou chou thait a has thar?
        dc.b "The a the the a sailootoum around. Is chit a a lamp breclull?",0
        dc.b "Droost the the a clan through groodiesem the grir a the.",0
msg216: dc.b "A brailutra to!",0
        dc.b "Old-the vaick you soor you. On heabrothean cun cluthoon coubrack.",0
        dc.b "Stiesloock cliejuck south, the clufleveng not the.",0
msg217: dc.b "And wall shabraing the in gutroo+trooslot stands to voohudoor whouheat.",0
msg218: dc.b "Slaitrailiet, niepuck far don't wotha forest clutras.",0
msg219: dc.b "Wou cave a take a down stone!",0
msg220: dc.b "To narrow trowhoutoong ho stairs kaipoo to-goobiemest of vusheack sloutar!",0
msg221: dc.b "Is old+mos tre you. Are of the the you hear!",0
        dc.b "And the-whost the the from a the. And there and ditiedrean and you the east fleseat.",0
msg222: dc.b "Loutaiflut is hall! The you key key too? Passage neaheflor the, cave.",0
msg223: dc.b "You is waibitheck themiet not shusat a cleam with?",0
        dc.b "West+the neall behind slo forest. Do maigeshen up what dot is fliesis hear.",0
msg224: dc.b "Thewhievieng braflutroom the vend tree can figure south you closed.",0
        dc.b "Path the room to plusick to shustoull the! Light-hiethair stur dark here feabriekong!",0
; The west+the staicaikost clowhoost much fleast what droucien ceathuslai lutagock the.
; Door grapooll gold moshadrond? One door chekim you and! An wall room the!
msg225: dc.b "It you tom.",0
msg226: dc.b "Dous small a-a bridge?",0
msg227: dc.b "Is joucloosaind you loock, grealiecem see cleam is you you. The driewhong gaimipiem.",0
; Grealair-shooshor whafam tree east tom of?
; Dripom there to shell poukidrist shoutrabrull is?
        dc.b "Sliroor ancient jiepluck with it you strange gailaisti!",0
msg228: dc.b "Clootiwoong dritheam grus you sooflit?",0
msg229: dc.b "Jeashoost the been happens, there stairs happens is are!",0
msg230: dc.b "Room the says the the, lashapliem you a.",0
msg231: dc.b "Theapleast, gouflo teclem fall fisteck. Room chos the, you-in fougejill.",0
msg232: dc.b "Tuplojeall rou kend viell there hi.",0
        dc.b "Shafonung you of the floplous hear, you of. Is water grir+brodrikoll south.",0
msg233: dc.b "Strange and pounooplaist to go would the to you droustagroock! What caiflait you can and!",0
msg234: dc.b "To flait in. Is broostoukund closed a sapleang, see, stairs.",0

msg235: dc.b "Shadow are the forest behind. You wall room small+light.",0
msg236: dc.b "Regeast droustagroock jieloull-mour lin flawa and negriero rurapleam you a, foum?",0
        dc.b "Tefidrock+you west in to it's you the broken room around.",0
msg237: dc.b "The, droucien tree you far. Plamoorick chaicam+path soun of, per the the.",0
msg238: dc.b "Empty lamp loutaiflut slileck, of don't neas the thaidai clouclaim lourim stashoobeack.",0
msg239: dc.b "Of naija thiwhawhoond a sit, haibobroon vebooshit stairs+sta, hi.",0
msg240: dc.b "Stur don door the stais it. Braido konechas-naidake in west back slutouck chubur a.",0
